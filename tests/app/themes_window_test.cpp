// The whole window in each of the four themes, under Xvfb: session.json names the theme, the
// window opens a file of a git project (so the branch, the cursor and the language show), and
// the screenshot is saved as themes-<name>.png for a look by eye. The toolbar's fill is the
// theme's window colour and the status bar's that colour scaled by 0.9 over the cleared frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "window/session.h"
#include "core/theme.h"
#include "support/fixtures.h"
#include "support/window_session.h"
#include "support/xvfb_ui.h"


namespace tarn::test {
namespace {

struct Pixel {
  int r, g, b;
};

Pixel pixel_at(const RgbaImage& img, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * img.width + static_cast<size_t>(x)) * 4;
  return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

bool near(Pixel p, Pixel want, int tolerance) {
  return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
         std::abs(p.b - want.b) <= tolerance;
}

// A premultiplied colour drawn over the host's clear colour (0.1 grey).
Pixel over_clear(Rgba c) {
  const float clear = 0.1f * 255.0f, keep = 1.0f - c.a / 255.0f;
  return {static_cast<int>(c.r + clear * keep + 0.5f), static_cast<int>(c.g + clear * keep + 0.5f),
          static_cast<int>(c.b + clear * keep + 0.5f)};
}

std::ostream& operator<<(std::ostream& os, Pixel p) { return os << "(" << p.r << "," << p.g << "," << p.b << ")"; }

class ThemesWindow : public SharedXvfbTest {};

TEST_F(ThemesWindow, ToolbarAndStatusBarInEveryTheme) {
  struct Case {
    Theme theme;
    const char* name;
  } cases[] = {{Theme::OneDark, "one-dark"}, {Theme::OneLight, "one-light"},
               {Theme::GitHubDark, "github-dark"}, {Theme::Monokai, "monokai"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    TempDir project;
    init_git_repo(project.path());
    auto file = project.write("main.py", "def main():\n    print(\"hello\")  # \u2713 \U0001F680\n");
    run_ok({"git", "add", "main.py"}, project.path());
    run_ok({"git", "commit", "-q", "-m", "first"}, project.path());
    project.write("notes.txt", "changed\n");  // an untracked file: the branch shows " *"

    SessionState session = window_test_session(project.path(), {file});
    session.settings.theme = c.theme;
    write_session(home, session);

    TarnProcess tarn(display(), home.path());
    auto win = tarn.wait_for_window();
    ASSERT_TRUE(win) << tarn.stderr_text();
    ASSERT_EQ(wait_for_title(display(), *win, "main.py \u2014 Tarn"), "main.py \u2014 Tarn");
    const ThemePalette p = theme_palette(c.theme);
    const Pixel toolbar_want{p.window.r, p.window.g, p.window.b};
    const Pixel status_want = over_clear(scale_color(p.window, 0.9f));
    auto shot = idle_picture(display(), *win);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(write_png(screenshot_dir() / (std::string("themes-") + c.name + ".png"), *shot));
    const int h = static_cast<int>(shot->height), w = static_cast<int>(shot->width);
    // Inside the panels' inner margins, clear of any item and of the 1-point outlines.
    for (int x : {5, w / 3, w - 5}) {
      EXPECT_TRUE(near(pixel_at(*shot, x, 3), toolbar_want, 2)) << "toolbar at x " << x << ": "
                                                                << pixel_at(*shot, x, 3) << " want " << toolbar_want;
      EXPECT_TRUE(near(pixel_at(*shot, x, h - 3), status_want, 3))
          << "status bar at x " << x << ": " << pixel_at(*shot, x, h - 3) << " want " << status_want;
    }
    ASSERT_TRUE(send_close_request(display(), *win));
    EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  }
}

// The settings and About windows in the real window, saved as settings.png and about.png.
TEST_F(ThemesWindow, SettingsAndAboutWindowsOpenAndClose) {
  TempDir home;
  TarnProcess tarn(display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(display(), *win, "untitled \u2014 Tarn"), "untitled \u2014 Tarn");
  auto plain = idle_picture(display(), *win);
  ASSERT_TRUE(plain);

  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+comma"));
  auto settings = idle_picture(display(), *win);
  ASSERT_TRUE(settings);
  EXPECT_TRUE(write_png(screenshot_dir() / "settings.png", *settings));
  EXPECT_GT(pixels_differing(*settings, *plain), 20000u) << "the settings window shows";

  ASSERT_TRUE(xdotool_key(display(), *win, "Escape"));
  auto closed = idle_picture(display(), *win);
  ASSERT_TRUE(closed);
  if (pixels_differing(*closed, *plain) >= 2000) {
    write_png(screenshot_dir() / "settings_closed.png", *closed);
    write_png(screenshot_dir() / "settings_plain.png", *plain);
    ADD_FAILURE() << "Escape closes it: " << pixels_differing(*closed, *plain) << " pixels differ";
  }

  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+shift+p"));
  ASSERT_TRUE(xdotool_type(display(), *win, "About"));
  ASSERT_TRUE(xdotool_key(display(), *win, "Return"));
  auto about = idle_picture(display(), *win);
  ASSERT_TRUE(about);
  EXPECT_TRUE(write_png(screenshot_dir() / "about.png", *about));
  EXPECT_GT(pixels_differing(*about, *plain), 20000u) << "the About window shows";

  ASSERT_TRUE(send_close_request(display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
