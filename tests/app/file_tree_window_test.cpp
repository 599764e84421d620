// The real window under Xvfb: `tarn <folder>` shows the folder's tree in the sidebar, and a
// file clicked there opens in a tab, which the window title then names.
#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

TEST(FileTreeWindow, AClickedFileOpensInATab) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  TempDir project;
  // Enough files that the sidebar's rows below the header are all files.
  for (int i = 10; i < 40; ++i) project.write("file" + std::to_string(i) + ".txt", "text " + std::to_string(i) + "\n");
  TarnProcess tarn(x.display(), home.path(), {project.path().string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(x.display(), *win, "untitled \u2014 Tarn"), std::optional<std::string>("untitled \u2014 Tarn"));
  ASSERT_TRUE(wait_until_idle(x.display(), *win));
  if (auto shot = capture_window(x.display(), *win)) write_png(screenshot_dir() / "file_tree.png", *shot);

  // The row positions depend on the toolbar's and the header's heights: walk down the sidebar,
  // from below its Files and Git tabs (a click on Git would hide the tree), until a click
  // lands on a file row, which the title then names.
  std::optional<std::string> title;
  for (int y = 64; y < 400; y += 8) {
    ASSERT_TRUE(xdotool_click(x.display(), *win, 120, y));
    ASSERT_TRUE(wait_until_idle(x.display(), *win));
    title = window_title(x.display(), *win);
    if (title && title->starts_with("file")) break;
  }
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->starts_with("file") && title->ends_with(".txt \u2014 Tarn")) << *title;

  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
