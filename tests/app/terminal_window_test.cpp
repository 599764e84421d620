// The drawer's terminal in the real window under Xvfb: Ctrl+` opens it with the keyboard, and
// "echo hi" typed with Enter shows "hi" on its screen. The screen's text is read through the
// test hook (TARN_TERMINAL_SCREEN_FILE), which the editor rewrites whenever the screen changes.
#include <gtest/gtest.h>


#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

TEST(TerminalWindow, TypedCommandShowsItsOutput) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  const std::filesystem::path screen = home / "screen.txt";
  ScopedEnv shell("SHELL", std::string("/bin/sh"));
  ScopedEnv hook("TARN_TERMINAL_SCREEN_FILE", screen.string());
  TarnProcess tarn(x.display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_TRUE(wait_for_title(x.display(), *win, "untitled \u2014 Tarn"));

  ASSERT_TRUE(xdotool_key(x.display(), *win, "ctrl+grave"));
  // The shell is up once its prompt is on the screen.
  ASSERT_TRUE(wait_until([&] { return !read_file(screen).empty(); })) << tarn.stderr_text();
  ASSERT_TRUE(xdotool_type(x.display(), *win, "echo hi"));
  ASSERT_TRUE(xdotool_key(x.display(), *win, "Return"));
  EXPECT_TRUE(wait_until([&] { return has_line(read_file(screen), "hi"); })) << read_file(screen);
  if (auto shot = idle_picture(x.display(), *win)) write_png(screenshot_dir() / "terminal.png", *shot);

  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
