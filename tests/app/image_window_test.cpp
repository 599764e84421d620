// Pictures in the real window under Xvfb. One larger than the GPU's texture limit: the limit is
// lowered (TARN_MAX_TEXTURE_SIDE) so a small picture needs tiles, and the whole picture must
// reach the screen through OpenGL, each tile with its own part of it. And the zoom gesture made
// with a real keyboard's Ctrl and the wheel.
#include <gtest/gtest.h>

#include <cstdlib>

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
  const std::string w = std::to_string(*win);
  ASSERT_TRUE(xdotool(display(), {"windowfocus", w}));
  ASSERT_TRUE(xdotool(display(), {"mousemove", "--window", w, "650", "360"}));
  ASSERT_TRUE(wait_until_idle(display(), *win));
  // Ctrl down, two notches up, Ctrl up: 1.25² = 1.5625 times as wide and high.
  ASSERT_TRUE(xdotool(display(), {"keydown", "Control_L"}));
  ASSERT_TRUE(wait_until_idle(display(), *win));
  ASSERT_TRUE(xdotool(display(), {"click", "--repeat", "2", "4"}));
  ASSERT_TRUE(wait_until_idle(display(), *win));
  ASSERT_TRUE(xdotool(display(), {"keyup", "Control_L"}));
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

}  // namespace
}  // namespace tarn::test
