// The exit hook ends the process at once (no destructor runs), but in a sanitizer build not
// before LeakSanitizer has looked: a leak of ours fails the run with LEAKS_FOUND_STATUS, which
// the real-window tests see as the editor's exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/leak_check.h"
#include "window/app_state.h"

namespace tarn {
namespace {

bool leaks_are_checked() {
#if defined(__SANITIZE_ADDRESS__)
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* options = std::getenv(name);
    if (options && std::string(options).find("detect_leaks=0") != std::string::npos) return false;
  }
  return true;
#else
  return false;
#endif
}

int* volatile kept = nullptr;  // reachable to the end: not a leak

// Memory nothing points to any more once this returns.
[[gnu::noinline]] void lose_memory() {
  for (int i = 0; i < 8; ++i) {
    int* volatile lost = new int[64];
    lost[0] = i;
  }
}

TEST(ExitProcess, EndsWithItsStatusWhenNothingLeaked) {
  // Each death test runs in a fresh process of its own, with nothing of the other tests in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit_process_now(3), testing::ExitedWithCode(3), "");
  EXPECT_EXIT(
      {
        kept = new int[4];
        exit_process_now(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ExitProcess, ALeakFailsTheExit) {
  if (!leaks_are_checked()) GTEST_SKIP() << "a build without leak checking";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        lose_memory();
        exit_process_now(0);
      },
      testing::ExitedWithCode(LEAKS_FOUND_STATUS), "LeakSanitizer");
}

}  // namespace
}  // namespace tarn
