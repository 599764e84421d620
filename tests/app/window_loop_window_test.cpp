// The window and its run loop under Xvfb with the software renderer. Resized in every
// direction, to the whole screen and back, a hundred times with a file, a PDF and the terminal
// open, Tarn stays alive and every frame it draws shows what a full frame shows (TARN_FRAME_CHECK),
// the window included; a scrolled PDF moves its pixels instead of drawing them again. At rest
// with a blinking caret, its loop wakes about once per blink, never for its own doing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/picture_bytes.h"
#include "support/window_session.h"
#include "support/xvfb_ui.h"
#include "window/session.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string c_source() {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "int value_" + std::to_string(i) + "(int x) { return x * " + std::to_string(i) + "; }\n";
  return text;
}

class WindowLoop : public SharedXvfbTest {};

TEST_F(WindowLoop, ResizedAHundredTimesItStaysAliveAndDrawsTheRightPixels) {
  TempDir home;
  TempDir project;
  const fs::path code = project.write("a.c", c_source());
  const fs::path pdf = project.write("doc.pdf", make_pdf(std::vector<PdfPageSpec>(12)));
  write_session(home, window_test_session(project.path(), {code, pdf}));
  const fs::path log = home.path() / "frames.txt";
  const fs::path screen = home.path() / "screen.txt";
  std::optional<TarnProcess> tarn;
  {
    ScopedEnv check("TARN_FRAME_CHECK", log.string());
    ScopedEnv shell("SHELL", std::string("/bin/sh"));
    ScopedEnv hook("TARN_TERMINAL_SCREEN_FILE", screen.string());
    tarn.emplace(display(), home.path());
  }
  auto win = tarn->wait_for_window();
  ASSERT_TRUE(win) << tarn->stderr_text();
  ASSERT_EQ(wait_for_title(display(), *win, "doc.pdf \u2014 Tarn"), "doc.pdf \u2014 Tarn") << tarn->stderr_text();
  const std::string id = std::to_string(*win);
  // The PDF on the left, the C file on the right, the terminal below them.
  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+alt+backslash"));
  ASSERT_TRUE(xdotool_key(display(), *win, "ctrl+grave"));
  ASSERT_TRUE(wait_until([&] { return !read_file(screen).empty(); })) << "the shell never showed its prompt";
  ASSERT_TRUE(wait_until_idle(display(), *win));

  // Each way a window changes size, and the whole screen (what maximising does to the window
  // without a window manager) and back.
  const std::pair<int, int> sizes[] = {
      {1100, 740},  {1300, 720},  {1300, 760}, {1200, 760}, {1200, 700},
      {1000, 600},  {1600, 1000}, {1100, 720}, {1117, 733}, {640, 480},
  };
  for (int step = 0; step < 100; ++step) {
    const auto [w, h] = sizes[size_t(step) % std::size(sizes)];
    const size_t before = frame_verdicts(log).size();
    ASSERT_TRUE(xdotool(display(), {"windowsize", "--sync", id, std::to_string(w), std::to_string(h)}));
    ASSERT_TRUE(wait_until([&] { return has_frame_of_size(frame_verdicts(log), before, w, h) || !tarn->running(); }));
    ASSERT_TRUE(tarn->running()) << "Tarn ended at " << w << "x" << h << "\n" << tarn->stderr_text();
    if (step % 25 == 24) {
      const std::optional<size_t> differ = window_differs_from_last_frame(display(), *win, log);
      ASSERT_TRUE(differ) << "no quiet moment to compare the window with the last frame";
      EXPECT_EQ(*differ, 0u) << "at " << w << "x" << h << " the window does not show the last frame";
    }
  }

  // A drag: sizes one after the other without waiting for their frames; the last one shows.
  {
    const size_t before = frame_verdicts(log).size();
    for (int px = 0; px <= 40; px += 4)
      ASSERT_TRUE(xdotool(display(), {"windowsize", id, std::to_string(1060 + px), std::to_string(680 + px)}));
    ASSERT_TRUE(wait_until([&] { return has_frame_of_size(frame_verdicts(log), before, 1100, 720) || !tarn->running(); }));
    ASSERT_TRUE(tarn->running()) << "Tarn ended in a drag\n" << tarn->stderr_text();
    const std::optional<size_t> differ = window_differs_from_last_frame(display(), *win, log);
    ASSERT_TRUE(differ) << "no quiet moment to compare the window with the last frame";
    EXPECT_EQ(*differ, 0u) << "after a drag the window does not show the last frame";
  }

  // The PDF's pages scroll: their pixels move, and the frame is still right.
  const size_t before_scroll = frame_verdicts(log).size();
  for (int notch = 0; notch < 4; ++notch) {
    const size_t before = frame_verdicts(log).size();
    ASSERT_TRUE(xdotool_wheel(display(), *win, 420, 250, 1));
    ASSERT_TRUE(wait_until([&] { return frame_verdicts(log).size() > before; }));
  }
  ASSERT_TRUE(wait_until_idle(display(), *win));
  const auto verdicts = frame_verdicts(log);
  size_t moved = 0;
  for (size_t i = before_scroll; i < verdicts.size(); ++i) moved += verdicts[i].find(" moved 0,") != std::string::npos;
  EXPECT_GE(moved, 1u) << "no scrolled frame moved the pages' pixels";
  for (const std::string& line : verdicts) EXPECT_NE(line.find(" mismatched 0"), std::string::npos) << line;
  const std::optional<size_t> differ = window_differs_from_last_frame(display(), *win, log);
  ASSERT_TRUE(differ);
  EXPECT_EQ(*differ, 0u) << "after scrolling the window does not show the last frame";
  if (*differ)
    if (auto shot = capture_window(display(), *win)) write_png(screenshot_dir() / "window_loop_scrolled.png", *shot);

  // The window system never refused a request.
  EXPECT_EQ(tarn->stderr_text().find("X error"), std::string::npos) << tarn->stderr_text();
  ASSERT_TRUE(send_close_request(display(), *win));
  EXPECT_EQ(tarn->wait_exit(), std::optional<int>(0)) << tarn->stderr_text();
}

TEST_F(WindowLoop, AtRestItWakesOnlyForTheCaretBlink) {
  TempDir home;
  TempDir project;
  const fs::path code = project.write("a.c", c_source());
  write_session(home, window_test_session(project.path(), {code}));
  TarnProcess tarn(display(), home.path());
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(display(), *win, "a.c \u2014 Tarn"), "a.c \u2014 Tarn");
  // A click in the text: the editor holds the keyboard and its caret blinks.
  ASSERT_TRUE(xdotool_click(display(), *win, 600, 300));
  ASSERT_TRUE(wait_until_idle(display(), *win));

  // Six blinks' worth of marks (about three seconds).
  const std::optional<RestStretch> rest = watch_rest(display(), *win, 6);
  ASSERT_TRUE(rest);
  const double allowed = rest->allowed();
  EXPECT_LE(double(rest->last.wakeups - rest->first.wakeups), allowed) << "in " << rest->seconds << " s";
  EXPECT_LE(double(rest->last.frames - rest->first.frames), allowed) << "in " << rest->seconds << " s";
  EXPECT_LE(double(rest->last.idle - rest->first.idle), allowed) << "in " << rest->seconds << " s";

  ASSERT_TRUE(send_close_request(display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
