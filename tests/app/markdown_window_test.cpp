// The Markdown preview in the real window under Xvfb: a rich file (headings, lists, tasks,
// quotes, code, a table and a local picture) in Split and then Preview mode (Ctrl+Shift+M),
// in a dark and a light theme. The screenshots are saved as markdown-<mode>-<theme>.png for a
// look by eye; the test waits until the picture the helper decodes is on screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/theme.h"
#include "support/fixtures.h"
#include "support/picture_bytes.h"
#include "support/xvfb_ui.h"
#include "window/session.h"

namespace tarn::test {
namespace {

std::string read_fixture(const char* name) {
  std::ifstream in(std::string(TARN_TEST_DATA_DIR) + "/viewers/data/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Pixels of the test picture's colour (200, 40, 40).
size_t red_pixels(const RgbaImage& img) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
    n += std::abs(img.pixels[i] - 200) < 12 && std::abs(img.pixels[i + 1] - 40) < 12 && std::abs(img.pixels[i + 2] - 40) < 12;
  return n;
}

class MarkdownWindow : public SharedXvfbTest {};

TEST_F(MarkdownWindow, SplitAndPreviewInADarkAndALightTheme) {
  struct Case {
    Theme theme;
    const char* name;
  } cases[] = {{Theme::OneDark, "one-dark"}, {Theme::OneLight, "one-light"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    TempDir project;
    project.write("pics/red.png", encode_picture("png", 120, 60));
    auto file = project.write("rich.md", read_fixture("rich.md"));

    SessionState session;
    session.settings.theme = c.theme;
    session.settings.auto_check_updates = false;
    session.window_size = {1100.0f, 720.0f};
    session.root = project.path();
    session.open_files = {file};
    session.active_file = file;
    home.write(".config/tarn/session.json", session_to_json(session));

    TarnProcess tarn(display(), home.path());
    auto win = tarn.wait_for_window();
    ASSERT_TRUE(win) << tarn.stderr_text();
    ASSERT_EQ(wait_for_title(display(), *win, "rich.md \u2014 Tarn"), "rich.md \u2014 Tarn");

    // Split: the picture shows once the helper has decoded it.
    auto split = wait_for_picture(display(), *win, [](const RgbaImage& img) { return red_pixels(img) > 3000; });
    if (!split) {
      if (auto shot = capture_window(display(), *win)) write_png(screenshot_dir() / "markdown-failed.png", *shot);
      FAIL() << "the picture never showed in the preview";
    }
    ASSERT_TRUE(wait_until_idle(display(), *win));
    split = idle_picture(display(), *win);
    ASSERT_TRUE(split);
    EXPECT_TRUE(write_png(screenshot_dir() / (std::string("markdown-split-") + c.name + ".png"), *split));

    // Preview: the editor goes, the preview takes the whole pane (the picture stays).
    ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+shift+m"));
    auto preview = wait_for_picture(display(), *win, [&](const RgbaImage& img) {
      return pixels_differing(img, *split) > 20000 && red_pixels(img) > 3000;
    });
    ASSERT_TRUE(preview) << "Preview mode never showed";
    ASSERT_TRUE(wait_until_idle(display(), *win));
    preview = idle_picture(display(), *win);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(write_png(screenshot_dir() / (std::string("markdown-preview-") + c.name + ".png"), *preview));

    // Further down: quotes, code in colour, the table.
    ASSERT_TRUE(xdotool_wheel(display(), *win, 650, 400, 12));
    auto lower = wait_for_picture(display(), *win, [&](const RgbaImage& img) { return pixels_differing(img, *preview) > 20000; });
    ASSERT_TRUE(lower) << "the preview did not scroll";
    ASSERT_TRUE(wait_until_idle(display(), *win));
    lower = idle_picture(display(), *win);
    ASSERT_TRUE(lower);
    EXPECT_TRUE(write_png(screenshot_dir() / (std::string("markdown-preview-lower-") + c.name + ".png"), *lower));

    ASSERT_TRUE(send_close_request(display(), *win));
    EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  }
}

}  // namespace
}  // namespace tarn::test
