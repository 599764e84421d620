// The real window under Xvfb: it opens at the default size with its title, draws, and a
// window-manager close request with nothing modified ends the process with status 0.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

TEST(WindowSmoke, OpensTitledAndClosesCleanly) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  TarnProcess tarn(x.display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  EXPECT_EQ(wait_for_title(x.display(), *win, "untitled \u2014 Tarn"), std::optional<std::string>("untitled \u2014 Tarn"));
  EXPECT_EQ(window_size(x.display(), *win), std::make_optional(std::make_pair(1100, 720)));
  auto shot = capture_window(x.display(), *win);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(write_png(screenshot_dir() / "smoke.png", *shot));
  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
