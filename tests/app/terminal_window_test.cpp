// The drawer's terminal in the real window under Xvfb, as a user meets it: Ctrl+` opens it with
// the keyboard, a typed command shows its output, programs know the terminal they run in
// (`tput colors` says 256 although Tarn itself was started with TERM=dumb), `top` and `less`
// run full-screen and quit cleanly, and box-drawing lines printed by `printf` join in the
// screenshot. One server and one Tarn for all of it. The screen's text is read through the test
// hook (TARN_TERMINAL_SCREEN_FILE), which the editor rewrites whenever the screen changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

// A pixel of the terminal's default text colour (#dce1eb, a light grey) on its dark background,
// anti-aliased edges included; the blue focus ring and the theme's darker lines are not.
bool lit(const RgbaImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= static_cast<int>(img.width) || y >= static_cast<int>(img.height)) return false;
  const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  return p[0] + p[1] + p[2] > 3 * 90 && std::abs(p[0] - p[1]) < 30 && std::abs(p[1] - p[2]) < 30;
}

bool lit_near(const RgbaImage& img, int x, int y) { return lit(img, x - 1, y) || lit(img, x, y) || lit(img, x + 1, y); }

using Corner = std::pair<int, int>;

// The top-left corners of closed rectangles of text-coloured lines, each side between 8 and 48
// pixels (about two cells by one row): what "┌─┐" over "└─┘" draws when the corners and lines
// meet. Glyphs that leave a gap between cells, or replacement marks, draw no such rectangle (a
// symbol of the interface may: the test looks for one that was not there before).
std::set<Corner> joined_boxes(const RgbaImage& img) {
  std::set<Corner> out;
  constexpr int min_side = 8, max_side = 48;
  const int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w;) {
      if (!lit(img, x, y)) {
        ++x;
        continue;
      }
      int end = x;
      while (end + 1 < w && lit(img, end + 1, y)) ++end;
      if (end - x + 1 >= min_side && end - x + 1 <= max_side) {
        // The top line's ends go down as the sides; the bottom line closes them.
        for (int y2 = y + 1; y2 < std::min(h, y + max_side); ++y2) {
          bool sides = true;
          for (int yy = y; yy <= y2 && sides; ++yy) sides = lit_near(img, x, yy) && lit_near(img, end, yy);
          if (!sides) break;
          bool bottom = true;
          for (int xx = x; xx <= end && bottom; ++xx) bottom = lit(img, xx, y2) || lit(img, xx, y2 - 1);
          if (bottom && y2 - y >= min_side) {
            out.insert(Corner(x, y));
            break;
          }
        }
      }
      x = end + 1;
    }
  }
  return out;
}

// A box in `img` that `before` did not have.
bool shows_new_box(const RgbaImage& img, const std::set<Corner>& before) {
  for (const Corner& c : joined_boxes(img))
    if (!before.count(c)) return true;
  return false;
}

TEST(TerminalWindow, ProgramsRunInTheDrawersTerminalAsInAnyOther) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  const std::filesystem::path screen = home / "screen.txt";
  write_bytes(home / "notes.txt", "a line only less shows\n");
  ScopedEnv shell("SHELL", std::string("/bin/sh"));
  ScopedEnv term("TERM", std::string("dumb"));
  ScopedEnv hook("TARN_TERMINAL_SCREEN_FILE", screen.string());
  TarnProcess tarn(x.display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_TRUE(wait_for_title(x.display(), *win, "untitled \u2014 Tarn"));
  const auto run = [&](const std::string& command) {
    return xdotool_type(x.display(), *win, command) && xdotool_key(x.display(), *win, "Return");
  };
  const auto shows = [&](const std::string& line) { return wait_until([&] { return has_line(read_file(screen), line); }); };

  ASSERT_TRUE(xdotool_key(x.display(), *win, "ctrl+grave"));
  // The shell is up once its prompt is on the screen.
  ASSERT_TRUE(wait_until([&] { return !read_file(screen).empty(); })) << tarn.stderr_text();
  ASSERT_TRUE(run("cd \"$HOME\"; echo hi"));
  EXPECT_TRUE(shows("hi")) << read_file(screen);

  ASSERT_TRUE(run("tput colors"));
  EXPECT_TRUE(shows("256")) << read_file(screen);

  // Full-screen programs start, draw and quit with their status 0 (with TERM=dumb, top refuses
  // to start and less warns that the terminal is not fully functional).
  ASSERT_TRUE(run("top"));
  ASSERT_TRUE(wait_until([&] { return read_file(screen).find("load average") != std::string::npos; }))
      << read_file(screen);
  // A full-screen program may read keys typed after its "q" before it ends: type on once it left
  // its screen.
  const auto gone = [&](const std::string& text) {
    return wait_until([&] { return read_file(screen).find(text) == std::string::npos; });
  };
  ASSERT_TRUE(xdotool_key(x.display(), *win, "q"));
  ASSERT_TRUE(gone("load average")) << read_file(screen);
  ASSERT_TRUE(run("echo top=$?"));
  EXPECT_TRUE(shows("top=0")) << read_file(screen);
  ASSERT_TRUE(run("less notes.txt"));
  ASSERT_TRUE(shows("a line only less shows")) << read_file(screen);
  EXPECT_EQ(read_file(screen).find("not fully functional"), std::string::npos) << read_file(screen);
  ASSERT_TRUE(xdotool_key(x.display(), *win, "q"));
  ASSERT_TRUE(gone("a line only less shows")) << read_file(screen);
  ASSERT_TRUE(run("echo less=$?"));
  EXPECT_TRUE(shows("less=0")) << read_file(screen);

  // Box drawing, typed as octal escapes so only ASCII goes through the keyboard, on a cleared
  // screen.
  ASSERT_TRUE(run("clear"));
  ASSERT_TRUE(wait_until([&] { return read_file(screen).find("less=0") == std::string::npos; })) << read_file(screen);
  auto before = idle_picture(x.display(), *win);
  ASSERT_TRUE(before);
  const std::set<Corner> boxes_before = joined_boxes(*before);
  ASSERT_TRUE(run("printf '\\342\\224\\214\\342\\224\\200\\342\\224\\220\\n\\342\\224\\224\\342\\224\\200\\342\\224\\230\\n'"));
  ASSERT_TRUE(shows("\u250C\u2500\u2510")) << read_file(screen);
  ASSERT_TRUE(shows("\u2514\u2500\u2518")) << read_file(screen);
  auto shot = wait_for_picture(x.display(), *win, [&](const RgbaImage& img) { return shows_new_box(img, boxes_before); });
  if (!shot) shot = capture_window(x.display(), *win);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(write_png(screenshot_dir() / "terminal.png", *shot));
  EXPECT_TRUE(shows_new_box(*shot, boxes_before)) << "no joined box in test-screenshots/terminal.png";

  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
