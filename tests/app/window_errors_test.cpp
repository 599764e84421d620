// Faults of the window system, in a child process on an X server of the test's own: a request
// the server refuses is logged and the process carries on; a lost connection ends the process
// at once with status 1 and runs no exit handler (nothing is written on the way out).
#include "platform/window_errors/window_errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

// Xlib last: its macros (Status, None, Bool) clash with ordinary names.
#include <X11/Xlib.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarn::test {
namespace {

std::string exit_handler_mark;  // the file an exit handler would write

void mark_exit_handler_ran() {
  if (FILE* f = std::fopen(exit_handler_mark.c_str(), "w")) std::fclose(f);
}

TEST(WindowErrors, ARefusedRequestIsLoggedAndTheProcessCarriesOn) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  EXPECT_EXIT(
      {
        keep_window_errors_nonfatal();
        Display* d = XOpenDisplay(x.display().c_str());
        if (!d) std::_Exit(3);
        XMapWindow(d, 0x3fffff);  // no such window
        XSync(d, False);
        std::fprintf(stderr, "after the error\n");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "X error BadWindow.*carrying on\nafter the error");
}

TEST(WindowErrors, ALostDisplayEndsTheProcessWithoutExitHandlers) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir dir;
  exit_handler_mark = (dir.path() / "exit-handler-ran").string();
  EXPECT_EXIT(
      {
        keep_window_errors_nonfatal();
        Display* d = XOpenDisplay(x.display().c_str());
        if (!d) std::_Exit(3);
        std::atexit(&mark_exit_handler_ran);
        ::shutdown(ConnectionNumber(d), SHUT_RDWR);  // as when the server goes away
        XSync(d, False);
        std::exit(4);  // not reached: the handler ends the process first
      },
      ::testing::ExitedWithCode(1), "the connection to the display was lost");
  EXPECT_FALSE(std::filesystem::exists(exit_handler_mark)) << "an exit handler ran";
}

}  // namespace
}  // namespace tarn::test
