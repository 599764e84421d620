// The real window draws emoji in colour and the interface symbols from the merged fonts: tarn
// opens a file holding them under Xvfb, and the screenshot must show the emoji's own colours
// (green herb, yellow folder), which no theme colour of an untouched editor has. The picture is
// saved as glyphs.png in the screenshot folder for a look by eye (with Chinese, Japanese,
// Korean, a combining accent and box drawing from the lines below).
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

struct ColourCounts {
  int green = 0;   // 🌿
  int yellow = 0;  // 📁
  int red = 0;     // 🚀
};

ColourCounts count_colours(const RgbaImage& img) {
  ColourCounts c;
  for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
    int r = img.pixels[i], g = img.pixels[i + 1], b = img.pixels[i + 2];
    if (g > r + 50 && g > b + 50) ++c.green;
    if (r > 180 && g > 120 && b < 90) ++c.yellow;
    if (r > 160 && r > g + 90 && r > b + 90) ++c.red;
  }
  return c;
}

TEST(GlyphsWindow, EmojiAndSymbolsDrawInTheRealWindow) {
  XvfbServer x;
  ASSERT_TRUE(x.ok()) << "Xvfb did not start";
  TempDir home;
  TempDir work;
  auto file = work.write("glyphs.txt",
                         "\U0001F4C4 \U0001F4C1 \U0001F4BE \U0001F33F \U0001F680 \U0001F504 "
                         "\u2699 \u2713 \u2318 \u21E7 \u2325 \u2303 \u25CF\n"
                         "\u4E2D\u6587 \u65E5\u672C\u8A9E \uD55C\uAD6D\uC5B4 \uFF71\uFF72 cafe\u0301 \u250C\u2500\u2510\u2588\u2591\n"
                         "\u2514\u2500\u2518\n");
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(x.display(), *win, "glyphs.txt \u2014 Tarn"), "glyphs.txt \u2014 Tarn");
  // The first frames ask for the glyphs; the atlas follows a frame later.
  auto enough = [](const ColourCounts& c) { return c.green > 8 && c.yellow > 8 && c.red > 4; };
  auto shot = wait_for_picture(x.display(), *win, [&](const RgbaImage& img) { return enough(count_colours(img)); });
  if (!shot) shot = capture_window(x.display(), *win);
  ASSERT_TRUE(shot);
  const ColourCounts counts = count_colours(*shot);
  EXPECT_TRUE(write_png(screenshot_dir() / "glyphs.png", *shot));
  EXPECT_GT(counts.green, 8);
  EXPECT_GT(counts.yellow, 8);
  EXPECT_GT(counts.red, 4);
  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

}  // namespace
}  // namespace tarn::test
