// Pictures in the real window under Xvfb. One larger than the GPU's texture limit: the limit is
// lowered (TARN_MAX_TEXTURE_SIDE) so a small picture needs tiles, and the whole picture must
// reach the screen through OpenGL, each tile with its own part of it. And the zoom gesture made
// with a real keyboard's Ctrl and the wheel, over a picture and over a PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "support/fixtures.h"
#include "support/picture_bytes.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

// Pixels near the colour (r, g, b).
size_t pixels_of(const RgbaImage& img, int r, int g, int b) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
    n += std::abs(img.pixels[i] - r) < 12 && std::abs(img.pixels[i + 1] - g) < 12 && std::abs(img.pixels[i + 2] - b) < 12;
  return n;
}
size_t red_pixels(const RgbaImage& img) { return pixels_of(img, 200, 40, 40); }
size_t blue_pixels(const RgbaImage& img) { return pixels_of(img, 40, 40, 200); }

// A PNG whose left half is red and right half blue: a tile cut from the wrong place of the
// picture shows the wrong colour.
std::string two_halves_png(int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0xC82828FF);
  GdkPixbuf* right = gdk_pixbuf_new_subpixbuf(pixbuf, width / 2, 0, width - width / 2, height);
  gdk_pixbuf_fill(right, 0x2828C8FF);
  g_object_unref(right);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  std::string bytes(buffer ? buffer : "", buffer ? size : 0);
  g_free(buffer);
  return bytes;
}

// A PDF whose pages are crossed by blue bars 12 points high: the bars' height on screen tells
// the zoom, wherever the view scrolled to keep its anchor.
std::string barred_pdf() {
  std::string content = "0 0 1 rg";
  for (int bar = 0; bar < 20; ++bar) content += " 100 " + std::to_string(40 + 36 * bar) + " 400 12 re f";
  PdfPageSpec page;
  page.content = content;
  return make_pdf({page, page});
}

bool is_blue(const RgbaImage& img, size_t i) {
  return img.pixels[i + 2] > 200 && img.pixels[i] < 60 && img.pixels[i + 1] < 60;
}

// The middle length of the vertical runs of blue pixels: a bar's height in pixels.
size_t bar_height(const RgbaImage& img) {
  std::vector<size_t> runs;
  for (uint32_t x = 0; x < img.width; x += 7) {
    size_t run = 0;
    for (uint32_t y = 0; y < img.height; ++y) {
      if (is_blue(img, (size_t(y) * img.width + x) * 4)) ++run;
      else if (run > 0) {
        runs.push_back(run);
        run = 0;
      }
    }
  }
  if (runs.empty()) return 0;
  std::nth_element(runs.begin(), runs.begin() + long(runs.size() / 2), runs.end());
  return runs[runs.size() / 2];
}

// The first row from the top, in the column `x`, where a page shows (white).
std::optional<uint32_t> page_top(const RgbaImage& img, uint32_t x) {
  for (uint32_t y = 0; y < img.height; ++y) {
    const size_t i = (size_t(y) * img.width + x) * 4;
    if (img.pixels[i] > 245 && img.pixels[i + 1] > 245 && img.pixels[i + 2] > 245) return y;
  }
  return std::nullopt;
}

// With the pointer at (x, y) in the window: Ctrl held down, the wheel turned up two notches,
// Ctrl let go, each step once the window rests, as a person does it. Events from the X test
// extension (no --window): the press of Ctrl carries no Ctrl bit of its own.
bool zoom_in_with_ctrl_and_wheel(const std::string& display, unsigned long window, int x, int y) {
  const std::string w = std::to_string(window);
  return xdotool(display, {"windowfocus", w}) &&
         xdotool(display, {"mousemove", "--window", w, std::to_string(x), std::to_string(y)}) &&
         wait_until_idle(display, window) && xdotool(display, {"keydown", "Control_L"}) &&
         wait_until_idle(display, window) && xdotool(display, {"click", "--repeat", "2", "4"}) &&
         wait_until_idle(display, window) && xdotool(display, {"keyup", "Control_L"});
}

// The lowered limit for the editor started by the test (it inherits the environment).
struct ScopedTextureLimit {
  explicit ScopedTextureLimit(const char* side) { ::setenv("TARN_MAX_TEXTURE_SIDE", side, 1); }
  ~ScopedTextureLimit() { ::unsetenv("TARN_MAX_TEXTURE_SIDE"); }
};

class ImageWindow : public SharedXvfbTest {};

TEST_F(ImageWindow, APictureOverTheTextureLimitShowsWhole) {
  TempDir home;
  TempDir project;
  auto file = project.write("wide.png", two_halves_png(300, 150));
  ScopedTextureLimit limit("64");
  TarnProcess tarn(display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(display(), *win, "wide.png \u2014 Tarn"), "wide.png \u2014 Tarn");
  // 300 × 150 pixels at Fit (1.0 in this window) in 15 tiles of at most 64 pixels a side.
  // Each half, 150 × 150, in its own colour: every tile shows its own part of the picture.
  auto shown = wait_for_picture(display(), *win, [](const RgbaImage& img) {
    return red_pixels(img) >= 150 * 150 - 400 && blue_pixels(img) >= 150 * 150 - 400;
  });
  if (!shown) {
    if (auto shot = capture_window(display(), *win)) write_png(screenshot_dir() / "image-tiles-failed.png", *shot);
    FAIL() << "the tiled picture never showed whole";
  }
  EXPECT_LE(red_pixels(*shown), size_t(150 * 150 + 400));
  EXPECT_LE(blue_pixels(*shown), size_t(150 * 150 + 400));
}

// Ctrl held and the wheel turned zoom the picture, with the events a keyboard and a mouse
// produce (the X test extension: no --window): the press of Ctrl carries no Ctrl bit of its
// own, the wheel's events come after it; once Ctrl is let go the wheel no longer zooms.
TEST_F(ImageWindow, CtrlHeldWithTheWheelZoomsThePicture) {
  TempDir home;
  TempDir project;
  auto file = project.write("wide.png", two_halves_png(300, 150));
  TarnProcess tarn(display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(display(), *win, "wide.png \u2014 Tarn"), "wide.png \u2014 Tarn");
  // At Fit (1.0 here) each half is 150 × 150.
  auto at_fit = wait_for_picture(display(), *win, [](const RgbaImage& img) {
    return red_pixels(img) >= 150 * 150 - 400 && red_pixels(img) <= 150 * 150 + 400;
  });
  ASSERT_TRUE(at_fit) << "the picture never showed";
  // Two notches: 1.25² = 1.5625 times as wide and high.
  ASSERT_TRUE(zoom_in_with_ctrl_and_wheel(display(), *win, 650, 360));
  const size_t zoomed = size_t(234 * 234);
  auto larger = wait_for_picture(display(), *win, [&](const RgbaImage& img) { return red_pixels(img) >= zoomed - 2000; });
  if (!larger) {
    if (auto shot = capture_window(display(), *win)) write_png(screenshot_dir() / "image-zoom-failed.png", *shot);
    FAIL() << "Ctrl and the wheel did not zoom the picture";
  }
  // Ctrl let go: the wheel leaves the zoom alone.
  ASSERT_TRUE(wait_until_idle(display(), *win));
  const size_t before = red_pixels(*idle_picture(display(), *win));
  ASSERT_TRUE(xdotool(display(), {"click", "--repeat", "2", "4"}));
  ASSERT_TRUE(wait_until_idle(display(), *win));
  auto after = idle_picture(display(), *win);
  ASSERT_TRUE(after);
  EXPECT_NEAR(double(red_pixels(*after)), double(before), 2000.0) << "the wheel zoomed with Ctrl let go";
  ASSERT_TRUE(send_close_request(display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}

// The same gesture over a PDF: over its page bar, Ctrl held and the wheel turned make the pages
// larger (over the pages themselves the wheel scrolls them).
TEST_F(ImageWindow, CtrlHeldWithTheWheelZoomsThePdf) {
  TempDir home;
  TempDir project;
  auto file = project.write("bars.pdf", barred_pdf());
  TarnProcess tarn(display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  ASSERT_EQ(wait_for_title(display(), *win, "bars.pdf \u2014 Tarn"), "bars.pdf \u2014 Tarn");
  auto at_fit = wait_for_picture(display(), *win, [](const RgbaImage& img) { return bar_height(img) >= 6; });
  ASSERT_TRUE(at_fit) << "the pages never showed";
  ASSERT_TRUE(wait_until_idle(display(), *win));
  at_fit = idle_picture(display(), *win);
  ASSERT_TRUE(at_fit);
  const size_t fit_height = bar_height(*at_fit);
  // The page bar is the row just above the pages; its "Page" label a little right of their edge.
  const std::optional<uint32_t> top = page_top(*at_fit, at_fit->width * 3 / 5);
  ASSERT_TRUE(top && *top > 30) << "no page in the middle of the window";
  uint32_t left = 0;
  while (left < at_fit->width && at_fit->pixels[(size_t(*top + 10) * at_fit->width + left) * 4] <= 245) ++left;
  // Two notches: 1.25² = 1.5625 times as large.
  ASSERT_TRUE(zoom_in_with_ctrl_and_wheel(display(), *win, int(left) + 60, int(*top) - 18));
  auto larger = wait_for_picture(display(), *win, [&](const RgbaImage& img) {
    return double(bar_height(img)) >= 1.4 * double(fit_height);
  });
  if (!larger) {
    if (auto shot = capture_window(display(), *win)) write_png(screenshot_dir() / "pdf-zoom-failed.png", *shot);
    FAIL() << "Ctrl and the wheel did not zoom the PDF (bars " << fit_height << " pixels high at Fit)";
  }
  // Ctrl let go: the wheel over the bar leaves the zoom alone.
  ASSERT_TRUE(wait_until_idle(display(), *win));
  const size_t zoomed = bar_height(*idle_picture(display(), *win));
  ASSERT_TRUE(xdotool(display(), {"click", "--repeat", "2", "4"}));
  ASSERT_TRUE(wait_until_idle(display(), *win));
  auto after = idle_picture(display(), *win);
  ASSERT_TRUE(after);
  EXPECT_EQ(bar_height(*after), zoomed) << "the wheel zoomed with Ctrl let go";
  ASSERT_TRUE(send_close_request(display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
}
}  // namespace
}  // namespace tarn::test
