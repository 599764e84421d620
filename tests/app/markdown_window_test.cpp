// The Markdown preview in the real window under Xvfb: a rich file (headings, lists, tasks,
// quotes, code, a table and a local picture) in Split and then Preview mode (Ctrl+Shift+M),
// in a dark and a light theme. The screenshots are saved as markdown-<mode>-<theme>.png for a
// look by eye; the test waits until the picture the helper decodes is on screen.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "core/theme.h"
#include "support/fixtures.h"
#include "support/picture_bytes.h"
#include "support/window_session.h"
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

// Waits until the loop rests: four idle marks in a row each followed by a sleep that ended (a
// wake-up). While a page is laid out, frames follow each other without one.
bool wait_for_rest(const std::string& display, unsigned long window) {
  std::optional<IdleCounts> from = idle_counts(display, window);
  return wait_until([&] {
    const std::optional<IdleCounts> now = idle_counts(display, window);
    if (!now || !from) return false;
    if (now->idle < from->idle + 4) return false;
    // The last mark's sleep may not have ended yet.
    const bool rested = now->wakeups - from->wakeups + 1 >= now->idle - from->idle;
    from = now;
    return rested;
  });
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

    SessionState session = window_test_session(project.path(), {file});
    session.settings.theme = c.theme;
    write_session(home, session);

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

// Pages that once kept the editor busy for as long as they were open: a letter under a million
// combining marks, and 100,000 pictures whose files are missing (each opens in Split mode). A
// close request sent while the preview lays the page out is answered, and keys are taken at
// once; once laid out, the loop rests and wakes only for the caret's blink.
TEST_F(MarkdownWindow, PathologicalPagesComeToRestAndAnswerAClose) {
  std::string marks = "# t\n\na", pictures;
  for (int i = 0; i < 1'000'000; ++i) marks += "\u0301";
  for (int i = 0; i < 100'000; ++i) pictures += "![i" + std::to_string(i) + "](x" + std::to_string(i) + ".png)\n";
  struct Case {
    const char* name;
    const std::string* text;
    bool many_frames;  // its layout takes over a hundred frames
  } cases[] = {{"m.md", &marks, false}, {"pictures.md", &pictures, true}};
  for (const auto& [name, text, many_frames] : cases) {
    SCOPED_TRACE(name);
    TempDir home;
    TempDir project;
    write_session(home, window_test_session(project.path(), {project.write(name, *text)}));
    const std::string title = std::string(name) + " \u2014 Tarn";
    {
      // At once, while the preview lays the page out.
      TarnProcess tarn(display(), home.path());
      auto win = tarn.wait_for_window();
      ASSERT_TRUE(win) << tarn.stderr_text();
      ASSERT_EQ(wait_for_title(display(), *win, title), title);
      ASSERT_TRUE(send_close_request(display(), *win));
      EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
    }
    TarnProcess tarn(display(), home.path());
    auto win = tarn.wait_for_window();
    ASSERT_TRUE(win) << tarn.stderr_text();
    ASSERT_EQ(wait_for_title(display(), *win, title), title);
    if (many_frames) {
      // Keys are read while the page is laid out, a few frames after they come, not once the
      // layout's frames are done: a new tab opens (and closes again), its title shows.
      std::optional<IdleCounts> before_key;
      ASSERT_TRUE(wait_until([&] {
        before_key = idle_counts(display(), *win);
        return before_key && before_key->frames >= 20;
      }));
      ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+n"));
      ASSERT_EQ(wait_for_title(display(), *win, "untitled \u2014 Tarn"), "untitled \u2014 Tarn");
      const std::optional<IdleCounts> after_key = idle_counts(display(), *win);
      ASSERT_TRUE(after_key);
      EXPECT_LE(after_key->frames - before_key->frames, 16u) << "the key waited for the page's layout";
      ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+w"));
      ASSERT_EQ(wait_for_title(display(), *win, title), title);
    }
    // A click in the source: the editor holds the keyboard and its caret blinks.
    ASSERT_TRUE(xdotool_click(display(), *win, 400, 300));
    ASSERT_TRUE(wait_for_rest(display(), *win)) << "the page never came to rest";

    // Six blinks' worth of marks.
    const std::optional<RestStretch> rest = watch_rest(display(), *win, 6);
    ASSERT_TRUE(rest);
    EXPECT_LE(double(rest->last.wakeups - rest->first.wakeups), rest->allowed()) << "in " << rest->seconds << " s";
    EXPECT_LE(double(rest->last.frames - rest->first.frames), rest->allowed()) << "in " << rest->seconds << " s";

    ASSERT_TRUE(send_close_request(display(), *win));
    EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  }
}

}  // namespace
}  // namespace tarn::test
