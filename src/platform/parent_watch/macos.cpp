// macOS: a kqueue event for the parent's exit; one thread sleeps in kevent() on it.
#include <sys/event.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "platform/parent_watch/parent_watch.h"

namespace tarn {

void end_when_parent_ends() {
  const pid_t parent = ::getppid();
  if (parent <= 1) ::_exit(1);
  const int queue = ::kqueue();
  if (queue < 0) return;
  struct kevent watch;
  EV_SET(&watch, parent, EVFILT_PROC, EV_ADD | EV_ONESHOT, NOTE_EXIT, 0, nullptr);
  // Registering fails when the parent has already ended.
  if (::kevent(queue, &watch, 1, nullptr, 0, nullptr) < 0 || ::getppid() != parent) ::_exit(1);
  try {
    std::thread([queue] {
      struct kevent fired;
      while (::kevent(queue, nullptr, 0, &fired, 1, nullptr) < 1) {
      }
      ::_exit(1);
    }).detach();
  } catch (const std::system_error&) {
  }
}

}  // namespace tarn
