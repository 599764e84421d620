/*
 * Opens the terminal pair at its starting size and marks descriptors close-on-exec one by one.
 */
#include <sys/ioctl.h>
#include <fcntl.h>
#include <unistd.h>
#include <util.h>

#include "platform/pty/pty.h"

namespace tarn {

pid_t platform_forkpty(int* master, unsigned short rows, unsigned short cols) {
  struct winsize ws {};
  ws.ws_row = rows;
  ws.ws_col = cols;
  return ::forkpty(master, nullptr, nullptr, &ws);
}

void platform_cloexec_from(int first) {
  int max = ::getdtablesize();
  // Numbers that are not open just fail with EBADF, which is ignored.
  for (int fd = first; fd < max; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace tarn
