// Linux: a pidfd of the parent turns readable when it ends; one thread sleeps in poll() on it.
// Kernels without pidfd_open fall back to asking every second who the parent is.
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "platform/parent_watch/parent_watch.h"

namespace tarn {

void end_when_parent_ends() {
  const pid_t parent = ::getppid();
  if (parent <= 1) ::_exit(1);
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, parent, 0));
  // The parent may have ended (and its number been taken) before the pidfd was made.
  if (::getppid() != parent) ::_exit(1);
  try {
    if (pidfd >= 0) {
      std::thread([pidfd] {
        pollfd p{pidfd, POLLIN, 0};
        while (::poll(&p, 1, -1) < 0) {
        }
        ::_exit(1);
      }).detach();
    } else {
      std::thread([parent] {
        while (::getppid() == parent) std::this_thread::sleep_for(std::chrono::seconds(1));
        ::_exit(1);
      }).detach();
    }
  } catch (const std::system_error&) {
    // No thread to spare: the helper still ends on its time limit or a failed write.
  }
}

}  // namespace tarn
