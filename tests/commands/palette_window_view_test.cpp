// The palette and the dispatch in the real window under Xvfb: Ctrl+Shift+P opens the palette,
// typing filters it, Enter runs the first row and the theme is written to session.json.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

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

TEST(PaletteWindow, PickingATheme) {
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

  screenshot(x.display(), *win, "palette_monokai.png");

  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
