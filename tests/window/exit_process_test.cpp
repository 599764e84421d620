// The exit hook ends the process at once (no destructor runs), but in a sanitizer build not
// before LeakSanitizer has looked: a leak of ours fails the run with LEAKS_FOUND_STATUS, which
// the real-window tests see as the editor's exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Makes another process this one's tracer: LeakSanitizer then cannot stop our threads to look,
// as when its own tracer fails. The tracer forwards signals and ends with us.
void be_traced() {
  ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
  const pid_t traced = ::getpid();
  int ready[2];
  if (::pipe(ready) != 0) return;
  if (::fork() == 0) {
    if (::ptrace(PTRACE_SEIZE, traced, nullptr, nullptr) != 0) ::_exit(1);
    char go = 1;
    [[maybe_unused]] ssize_t n = ::write(ready[1], &go, 1);
    for (int status = 0;;) {
      if (::waitpid(traced, &status, __WALL) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) ::_exit(0);
      if (WIFSTOPPED(status)) ::ptrace(PTRACE_CONT, traced, nullptr, status >> 16 ? 0 : WSTOPSIG(status));
    }
  }
  char go = 0;
  [[maybe_unused]] ssize_t n = ::read(ready[0], &go, 1);
}

TEST(ExitProcess, ALeakCheckThatCannotRunStillEndsWithTheStatus) {
  if (!leaks_are_checked()) GTEST_SKIP() << "a build without leak checking";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        be_traced();
        exit_process_now(3);
      },
      testing::ExitedWithCode(3), "the leak check could not run");
}

}  // namespace
}  // namespace tarn
