// Frames that redraw only their damage show what a full frame shows. Tarn runs under Xvfb with
// TARN_FRAME_CHECK: every frame it draws is also drawn in full and compared in the process, and
// the last one is kept as pixels; the test drives edits, scrolls, hovers and a caret blink, then
// reads the verdicts and compares the window's own pixels with the last frame.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

std::string rust_source() {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "fn value_" + std::to_string(i) + "(x: u32) -> u32 { x * " + std::to_string(i) + " + 1 } // row\n";
  return text;
}

class FrameDamageWindow : public SharedXvfbTest {};

TEST_F(FrameDamageWindow, DamagedFramesShowWhatFullFramesShow) {
  TempDir home;
  TempDir work;
  auto file = work.write("values.rs", rust_source());
  const auto log = home.path() / "frames.txt";
  std::optional<TarnProcess> tarn;
  {
    ScopedEnv check("TARN_FRAME_CHECK", log.string());
    tarn.emplace(display(), home.path(), std::vector<std::string>{file.string()});
  }
  auto win = tarn->wait_for_window();
  ASSERT_TRUE(win) << tarn->stderr_text();
  ASSERT_TRUE(wait_until([&] { return !frame_verdicts(log).empty(); })) << tarn->stderr_text();
  const std::string id = std::to_string(*win);
  // Each step waits for the frames it causes, so the next one starts from a drawn screen.
  auto after_frames = [&](const std::function<bool()>& act) {
    const size_t before = frame_verdicts(log).size();
    ASSERT_TRUE(act());
    EXPECT_TRUE(wait_until([&] { return frame_verdicts(log).size() > before; })) << "no frame was drawn";
  };

  // Edits.
  auto keys = [&](std::vector<std::string> names) {
    names.insert(names.begin(), {"key", "--delay", "40"});
    return xdotool(display(), {"windowfocus", "--sync", id}) && xdotool(display(), names);
  };
  after_frames([&] { return keys({"Down", "Down", "End"}); });
  after_frames([&] { return xdotool_type(display(), *win, " let y = 2;"); });
  after_frames([&] { return keys({"Return", "BackSpace", "BackSpace"}); });
  // Scrolls: keys and the wheel.
  after_frames([&] { return keys({"Next"}); });
  after_frames([&] { return xdotool(display(), {"mousemove", "--window", id, "500", "300", "click", "5", "click", "5"}); });
  after_frames([&] { return keys({"Prior", "Up"}); });
  // Hovers over the toolbar, the tab strip and the text.
  after_frames([&] { return xdotool(display(), {"mousemove", "--window", id, "20", "18"}); });
  after_frames([&] { return xdotool(display(), {"mousemove", "--window", id, "120", "50"}); });
  after_frames([&] { return xdotool(display(), {"mousemove", "--window", id, "600", "400"}); });
  // A blink: two more frames with no input at all.
  const size_t quiet = frame_verdicts(log).size();
  EXPECT_TRUE(wait_until([&] { return frame_verdicts(log).size() >= quiet + 2; })) << "the caret did not blink\n"
                                                                             << read_file(log);

  const auto verdicts = frame_verdicts(log);
  size_t damaged = 0, small = 0;
  for (const std::string& line : verdicts) {
    EXPECT_NE(line.find(" mismatched 0"), std::string::npos) << line;
    int w = 0, h = 0;
    long long rects = 0, area = 0;
    if (std::sscanf(line.c_str(), "damaged size %dx%d rects %lld area %lld", &w, &h, &rects, &area) == 4) {
      ++damaged;
      if (area * 50 < static_cast<long long>(w) * h) ++small;
    }
  }
  EXPECT_GE(damaged, 8u) << "few frames went through the damaged path";
  EXPECT_GE(small, 2u) << "no frame redrew a small part of the window (the caret's blink)";

  // What reached the window is the last frame drawn.
  const std::optional<size_t> differ = window_differs_from_last_frame(display(), *win, log);
  ASSERT_TRUE(differ) << "no quiet moment to compare the window with the last frame";
  EXPECT_EQ(*differ, 0u) << "the window does not show the last frame";
  if (*differ)
    if (auto shot = capture_window(display(), *win)) write_png(screenshot_dir() / "frame_damage_window.png", *shot);

  ASSERT_TRUE(send_close_request(display(), *win));
  // The edits are unsaved: the window asks before closing, which the close test covers.
  tarn.reset();
}

}  // namespace
}  // namespace tarn::test
