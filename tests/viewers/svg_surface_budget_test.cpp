// What an SVG drawing may make librsvg allocate. Pictures embedded as data: URLs are judged by
// their headers; in the real helper, drawings whose filters, layers, pattern tiles or embedded
// pictures would pass the budget are refused with the pixmap message before the memory is
// taken, and drawings within it still render.
#include "viewers/svg_surface_budget.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>

#include "support/picture_bytes.h"
#include "support/temp_dir.h"
#include "viewers/image_header.h"
#include "viewers/picture_load.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

std::string data_url(const std::string& type, const std::string& bytes) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string url = "data:" + type + ";base64," + encoded;
  g_free(encoded);
  return url;
}

std::string svg(int width, int height, const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='" +
         std::to_string(width) + "' height='" + std::to_string(height) + "'>" + body + "</svg>";
}

TEST(EmbeddedPicture, JudgedByTheSizeItDeclares) {
  const uint64_t free = MAX_DECODED_PIXELS;
  struct Case {
    const char* what;
    std::string bytes;
    EmbeddedPicture verdict;
  } cases[] = {
      {"small PNG", encode_picture("png", 16, 16), EmbeddedPicture::Decode},
      {"PNG at half the budget", png_header_only(1u << 12, 1u << 13), EmbeddedPicture::Decode},
      // Held twice on its way, so half the budget and one row more is too much.
      {"PNG past half the budget", png_header_only(1u << 12, (1u << 13) + 1), EmbeddedPicture::Refuse},
      {"PNG of 16384 squared", png_header_only(16384, 16384), EmbeddedPicture::Refuse},
      {"GIF whose frames add up", make_gif(1000, 1000, std::vector<GifFrame>(40, GifFrame{1, 0}), 1, 1),
       EmbeddedPicture::Refuse},
      {"JPEG", encode_picture("jpeg", 8, 8), EmbeddedPicture::Decode},
      {"an SVG drawing", "\xEF\xBB\xBF\n <svg xmlns='http://www.w3.org/2000/svg'/>", EmbeddedPicture::Decode},
      {"XPM, whose size we do not read", "/* XPM */\nstatic char *x[] = {\"100000 100000 1 1\"};",
       EmbeddedPicture::LeaveOut},
      {"a PNG cut in its header", png_header_only(8, 8).substr(0, 20), EmbeddedPicture::LeaveOut},
      {"nothing", "", EmbeddedPicture::LeaveOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(judge_embedded_picture(c.bytes, free), c.verdict);
  }
  // What is left of the budget counts, not the whole of it.
  EXPECT_EQ(judge_embedded_picture(encode_picture("png", 16, 16), 511), EmbeddedPicture::Refuse);
  EXPECT_EQ(judge_embedded_picture(encode_picture("png", 16, 16), 512), EmbeddedPicture::Decode);
}

// Decodes `bytes` as an SVG drawing in the real helper.
Result<DecodedPicture> render_in_helper(const std::string& bytes) {
  static TempDir dir;
  static int files = 0;
  PictureLoadRequest request;
  request.command = picture_decoder_command(PictureKind::Svg);
  request.file = dir.write("drawing-" + std::to_string(++files) + ".svg", bytes);
  auto load = start_picture_load(std::move(request), nullptr);
  if (!load) return make_error(load.error());
  std::optional<Result<DecodedPicture>> got;
  test::eventually([&] { return (got = (*load)->try_take()).has_value(); }, 180s);
  if (!got) return make_error("no outcome within three minutes");
  return std::move(*got);
}

// The largest resident memory of any helper this test process has waited for, in MiB.
long helpers_peak_mib() {
  struct rusage usage {};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss / 1024;
}

TEST(SvgSurfaceBudget, DrawingsPastTheBudgetAreRefusedBeforeTheyAllocate) {
  std::string nested_layers;
  for (int i = 0; i < 12; ++i) nested_layers += "<g opacity='0.9'><rect width='4096' height='4096' fill='red'/>";
  for (int i = 0; i < 12; ++i) nested_layers += "</g>";
  struct Case {
    const char* what;
    std::string drawing;
  } cases[] = {
      {"a 100 x 100 drawing embedding a 16384 x 16384 PNG",
       svg(100, 100, "<image width='100' height='100' xlink:href='" +
                         data_url("image/png", png_header_only(16384, 16384)) + "'/>")},
      {"the same through a filter's image",
       svg(100, 100, "<filter id='f'><feImage href='" + data_url("image/png", png_header_only(16384, 16384)) +
                         "'/></filter><rect width='100' height='100' filter='url(#f)'/>")},
      {"a blur over an 8192 x 8192 rectangle",
       svg(8192, 8192, "<filter id='f'><feGaussianBlur stdDeviation='20'/></filter>"
                       "<rect width='8192' height='8192' fill='red' filter='url(#f)'/>")},
      {"a lighting filter over an 8192 x 8192 rectangle",
       svg(8192, 8192, "<filter id='f'><feDiffuseLighting surfaceScale='5'><fePointLight x='9' y='9' z='99'/>"
                       "</feDiffuseLighting></filter><rect width='8192' height='8192' filter='url(#f)'/>")},
      {"a pattern tile of 20000 x 20000 in a small drawing",
       svg(100, 100, "<pattern id='p' patternUnits='userSpaceOnUse' width='20000' height='20000'>"
                     "<rect width='20000' height='20000' fill='red'/></pattern>"
                     "<rect width='100' height='100' fill='url(#p)'/>")},
      {"twelve nested translucent layers of 4096 x 4096", svg(4096, 4096, nested_layers)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto got = render_in_helper(c.drawing);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "Cannot allocate SVG pixmap");
  }
  // Refused before the memory was taken: no helper came near what the drawings ask for.
  EXPECT_LT(helpers_peak_mib(), 600);
}

TEST(SvgSurfaceBudget, DrawingsWithinTheBudgetStillRender) {
  // A blurred square and an embedded picture render; a picture in a format whose size cannot
  // be read first is left out, the rest of the drawing still shows.
  const std::string green = data_url("image/png", encode_picture("png", 10, 10, {0, 200, 0}));
  const std::string xpm = data_url("image/x-xpixmap", "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #0000FF\", \"a\"};");
  auto got = render_in_helper(svg(60, 20,
                                  "<filter id='f'><feGaussianBlur stdDeviation='1'/></filter>"
                                  "<rect width='20' height='20' fill='red' filter='url(#f)'/>"
                                  "<image x='20' width='20' height='20' xlink:href='" + green + "'/>"
                                  "<image x='40' width='20' height='20' xlink:href='" + xpm + "'/>"));
  ASSERT_TRUE(got.ok()) << got.error();
  ASSERT_EQ(got->frames.size(), 1u);
  const RgbaImage& img = got->frames[0].image;
  ASSERT_EQ(img.width, 60u);
  auto pixel = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(10, 10), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(30, 10), (std::vector<int>{0, 200, 0, 255}));
  EXPECT_EQ(pixel(50, 10)[3], 0);  // left out: transparent
}

}  // namespace
}  // namespace tarn::test
