#include "platform/window_errors/window_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace tarn {
namespace {

std::atomic<unsigned long> errors_seen{0};

// A storm of one fault (a resize race, say) is logged at its start and then sparsely.
bool worth_logging(unsigned long n) { return n <= 20 || n % 1000 == 0; }

int log_and_carry_on(Display* display, XErrorEvent* e) {
  const unsigned long n = ++errors_seen;
  if (!worth_logging(n)) return 0;
  char text[160] = "";
  // Reads Xlib's local error database only: no request goes to the server from here.
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::fprintf(stderr, "tarn: X error %s (request %u.%u, resource 0x%lx, error %lu); carrying on\n", text,
               unsigned(e->request_code), unsigned(e->minor_code), e->resourceid, n);
  return 0;
}

int end_without_exit_handlers(Display*) {
  static const char message[] = "tarn: the connection to the display was lost\n";
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
  ::_exit(1);
}

}  // namespace

void keep_window_errors_nonfatal() {
  XSetErrorHandler(&log_and_carry_on);
  XSetIOErrorHandler(&end_without_exit_handlers);
}

}  // namespace tarn
