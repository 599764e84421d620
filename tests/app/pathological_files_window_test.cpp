// Files that once held the real window for seconds, under Xvfb: a paragraph of links in Split
// mode and a letter under a million combining marks. Each shows (its screenshot is saved for a
// look by eye, pathological-<name>.png) and the window answers a close request, as a window
// manager's close button sends it, while it is shown.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

class PathologicalWindow : public SharedXvfbTest {};

TEST_F(PathologicalWindow, EachShowsAndTheWindowAnswersAClose) {
  struct Case {
    const char* name;
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      {"links", "links.md", repeated("[link](https://example.com/) ", 3) + "\n" + repeated("[l](u)\n", 200'000)},
      {"marks", "marks.txt", "a" + repeated("\u0301", 1'000'000) + " and then some words\nsecond line\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home, project;
    auto file = project.write(c.file, c.text);
    TarnProcess tarn(display(), home.path(), {file.string()});
    auto win = tarn.wait_for_window();
    ASSERT_TRUE(win) << tarn.stderr_text();
    const std::string title = std::string(c.file) + " \u2014 Tarn";
    ASSERT_EQ(wait_for_title(display(), *win, title), title) << tarn.stderr_text();
    ASSERT_TRUE(wait_until_idle(display(), *win));
    if (auto shot = idle_picture(display(), *win))
      write_png(screenshot_dir() / (std::string("pathological-") + c.name + ".png"), *shot);
    ASSERT_TRUE(send_close_request(display(), *win));
    EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  }
}

}  // namespace
}  // namespace tarn::test
