// The palette, the dispatch and the typing aids in the real window under Xvfb: Ctrl+Shift+P
// opens the palette, typing filters it, Enter runs the first row (the theme is written to
// session.json); typed pairs close themselves in the editor and Ctrl+S saves the result.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/process.h"
#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

bool click_in_window(const std::string& display, unsigned long window, int x, int y) {
  ProcessRequest req;
  req.argv = {"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y),
              "click", "1"};
  req.env = {{"DISPLAY", display}};
  req.timeout = 10s;
  auto r = run_process(req);
  return r && r->success();
}

// Waits until `file` holds `needle` (the program acts a frame after the key arrives).
std::string wait_for_text(const std::filesystem::path& file, const std::string& needle) {
  std::string now;
  for (int i = 0; i < 100; ++i) {
    now = read_file(file);
    if (now.find(needle) != std::string::npos) break;
    std::this_thread::sleep_for(100ms);
  }
  return now;
}

void screenshot(const std::string& display, unsigned long window, const std::string& name) {
  if (auto shot = capture_window(display, window)) write_png(screenshot_dir() / name, *shot);
}

TEST(PaletteWindow, PickingAThemeAndTypingPairs) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  TempDir work;
  auto file = work.write("notes.txt", "a = 1\n");
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  std::this_thread::sleep_for(800ms);

  ASSERT_TRUE(xdotool_key(x.display(), *win, "ctrl+shift+p"));
  std::this_thread::sleep_for(500ms);
  screenshot(x.display(), *win, "palette_open.png");
  ASSERT_TRUE(xdotool_type(x.display(), *win, "theme"));
  std::this_thread::sleep_for(500ms);
  screenshot(x.display(), *win, "palette_theme.png");
  ASSERT_TRUE(xdotool_key(x.display(), *win, "Return"));
  auto session = home.path() / ".config/tarn/session.json";
  EXPECT_NE(wait_for_text(session, "\"Monokai\"").find("\"theme\": \"Monokai\""), std::string::npos)
      << read_file(session) << tarn.stderr_text();

  // Below the text: the caret goes to the end of the text.
  ASSERT_TRUE(click_in_window(x.display(), *win, 700, 400));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(xdotool_type(x.display(), *win, "f(x"));
  ASSERT_TRUE(xdotool_key(x.display(), *win, "Return"));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(xdotool_key(x.display(), *win, "ctrl+s"));
  const std::string expected = "a = 1\nf(x\n)";
  EXPECT_EQ(wait_for_text(file, expected), expected) << tarn.stderr_text();
  screenshot(x.display(), *win, "palette_then_typing.png");

  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
