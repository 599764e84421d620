// The whole window in each of the four themes, under Xvfb: session.json names the theme, the
// window opens a file of a git project (so the branch, the cursor and the language show), and
// the screenshot is saved as themes-<name>.png for a look by eye. The toolbar's fill is the
// theme's window colour and the status bar's that colour scaled by 0.9 over the cleared frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "window/session.h"
#include "window/theme.h"
#include "support/fixtures.h"
#include "support/xvfb_ui.h"


namespace tarn::test {
namespace {

using namespace std::chrono_literals;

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
    const ThemePalette p = theme_palette(c.theme);
    const Pixel toolbar_want{p.window.r, p.window.g, p.window.b};
    const Pixel status_want = over_clear(scale_color(p.window, 0.9f));
    std::optional<RgbaImage> shot;
    for (int attempt = 0; attempt < 40; ++attempt) {
      std::this_thread::sleep_for(250ms);
      shot = capture_window(display(), *win);
      ASSERT_TRUE(shot);
      if (attempt >= 4 && near(pixel_at(*shot, 5, 3), toolbar_want, 2)) break;
    }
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

size_t pixels_differing(const RgbaImage& a, const RgbaImage& b) {
  if (a.pixels.size() != b.pixels.size()) return a.pixels.size() / 4;
  size_t n = 0;
  for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
    if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2]) ++n;
  return n;
}

// Waits until the window's picture differs from `before` by more than `min_pixels` (or stops
// changing for good); the last picture.
RgbaImage shot_after_change(const std::string& display, unsigned long win, const RgbaImage& before,
                            size_t min_pixels) {
  std::optional<RgbaImage> shot;
  for (int attempt = 0; attempt < 40; ++attempt) {
    std::this_thread::sleep_for(250ms);
    shot = capture_window(display, win);
    if (shot && pixels_differing(*shot, before) > min_pixels) break;
  }
  return shot ? *shot : before;
}

// The settings and About windows in the real window, saved as settings.png and about.png.
TEST_F(ThemesWindow, SettingsAndAboutWindowsOpenAndClose) {
  TempDir home;
  TarnProcess tarn(display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  std::this_thread::sleep_for(1s);
  auto plain = capture_window(display(), *win);
  ASSERT_TRUE(plain);

  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+comma"));
  RgbaImage settings = shot_after_change(display(), *win, *plain, 20000);
  EXPECT_TRUE(write_png(screenshot_dir() / "settings.png", settings));
  EXPECT_GT(pixels_differing(settings, *plain), 20000u) << "the settings window shows";
  ASSERT_TRUE(xdotool_key(display(), *win, "Escape"));
  RgbaImage closed = shot_after_change(display(), *win, settings, 20000);
  EXPECT_LT(pixels_differing(closed, *plain), 2000u) << "Escape closes it";

  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+shift+p"));
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(xdotool_type(display(), *win, "About"));
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(xdotool_key(display(), *win, "Return"));
  RgbaImage about = shot_after_change(display(), *win, *plain, 20000);
  std::this_thread::sleep_for(500ms);
  if (auto later = capture_window(display(), *win)) about = *later;
  EXPECT_TRUE(write_png(screenshot_dir() / "about.png", about));
  EXPECT_GT(pixels_differing(about, *plain), 20000u) << "the About window shows";

  ASSERT_TRUE(send_close_request(display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
