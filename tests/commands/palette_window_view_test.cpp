// The palette and the dispatch in the real window under Xvfb: Ctrl+Shift+P opens the palette,
// typing filters it, Enter runs the first row and the theme is written to session.json.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

// Waits until `file` holds `needle`; what it holds then.
std::string wait_for_text(const std::filesystem::path& file, const std::string& needle) {
  std::string now;
  wait_until([&] { return (now = read_file(file)).find(needle) != std::string::npos; });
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
  ASSERT_EQ(wait_for_title(x.display(), *win, "notes.txt \u2014 Tarn"), "notes.txt \u2014 Tarn");
  auto plain = idle_picture(x.display(), *win);
  ASSERT_TRUE(plain);

  ASSERT_TRUE(xdotool_key(x.display(), *win, "ctrl+shift+p"));
  auto open = idle_picture(x.display(), *win);
  ASSERT_TRUE(open);
  EXPECT_GT(pixels_differing(*open, *plain), 5000u) << "the palette shows";
  write_png(screenshot_dir() / "palette_open.png", *open);
  ASSERT_TRUE(xdotool_type(x.display(), *win, "theme"));
  ASSERT_TRUE(wait_until_idle(x.display(), *win));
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
