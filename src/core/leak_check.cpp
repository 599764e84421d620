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
#include <sanitizer/lsan_interface.h>
#endif

namespace tarn {

int status_after_leak_check(int status) {
#ifdef TARN_HAS_LEAK_CHECK
  if (__lsan_do_recoverable_leak_check() != 0 && status == 0) return LEAKS_FOUND_STATUS;
#endif
  return status;
}

}  // namespace tarn
