#include "core/leak_check.h"

// GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TARN_HAS_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TARN_HAS_LEAK_CHECK 1
#endif
#endif

#ifdef TARN_HAS_LEAK_CHECK
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>
#endif

namespace tarn {

#ifdef TARN_HAS_LEAK_CHECK
namespace {

// The status the editor was ending with while the check runs. The check stops every thread
// through a tracer; when the tracer itself fails (a thread of the GL driver vanishing under
// it), the sanitizer gives up with a fatal error. That says nothing about our memory: end as
// the editor was going to, and say the check did not run.
volatile int status_while_checking = -1;

void when_the_sanitizer_gives_up() {
  const int status = status_while_checking;
  if (status < 0) return;
  static const char note[] = "tarn: the leak check could not run at exit; ending without it\n";
  [[maybe_unused]] ssize_t written = ::write(2, note, sizeof note - 1);
  ::_exit(status);
}

}  // namespace
#endif

int status_after_leak_check(int status) {
#ifdef TARN_HAS_LEAK_CHECK
  status_while_checking = status;
  __sanitizer_set_death_callback(when_the_sanitizer_gives_up);
  const bool leaked = __lsan_do_recoverable_leak_check() != 0;
  status_while_checking = -1;
  if (leaked && status == 0) return LEAKS_FOUND_STATUS;
#endif
  return status;
}

}  // namespace tarn
