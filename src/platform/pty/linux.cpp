/*
 * Opens the terminal pair at its starting size and marks inherited descriptors close-on-exec, in
 * one system call where the kernel supports it.
 */
#include <linux/close_range.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "platform/pty/pty.h"

namespace tarn {

pid_t platform_forkpty(int* master, unsigned short rows, unsigned short cols) {
  struct winsize ws {};
  ws.ws_row = rows;
  ws.ws_col = cols;
  return ::forkpty(master, nullptr, nullptr, &ws);
}

void platform_cloexec_from(int first) {
  // Marking instead of closing keeps the child's report pipe usable until exec.
  if (::syscall(SYS_close_range, static_cast<unsigned>(first), UINT_MAX, CLOSE_RANGE_CLOEXEC) == 0) return;
  // Older kernels: walk the descriptor table.
  long max = ::sysconf(_SC_OPEN_MAX);
  if (max < 0 || max > 65536) max = 65536;
  for (int fd = first; fd < max; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace tarn
