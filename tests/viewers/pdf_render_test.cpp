// The PDF render thread on small generated documents: the pixel size of each page (boxes,
// rotation, the side clamp), a locked document reported without its pages being touched.
#include "viewers/pdf_render.h"

#include <gtest/gtest.h>

#include <variant>

#include "support/picture_bytes.h"
#include "viewers/pdf_open.h"

namespace tarn::test {
namespace {

struct Rendered {
  std::vector<PdfPageRendered> pages;
  std::vector<std::string> failures;
  size_t repaints = 0;
};

Rendered render_all(const std::string& pdf) {
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  auto ctx = std::make_shared<GuiHandle>();
  render_pdf_pages(pdf, std::move(sender), ctx);
  Rendered out;
  PdfPageMessage m;
  while (receiver.try_recv(m) == RecvStatus::Value) {
    if (auto* page = std::get_if<PdfPageRendered>(&m)) out.pages.push_back(std::move(*page));
    else out.failures.push_back(std::get<PdfRenderFailed>(m).text);
  }
  out.repaints = ctx->repaint_requests();
  return out;
}

TEST(PdfPagePixels, TwoPixelsPerPointClampedAndCappedForHugePages) {
  struct Case {
    float width, height;
    uint32_t want_w, want_h;
  };
  const Case cases[] = {
      {A4_WIDTH_PT, A4_HEIGHT_PT, 1190, 1683},
      {A4_HEIGHT_PT, A4_WIDTH_PT, 1683, 1190},
      {612, 792, 1224, 1584},
      {1, 1, 2, 2},
      {0.75f, 1.25f, 1, 2},  // truncated, not rounded
      {0, 100, 0, 200},
  };
  for (const Case& c : cases) {
    PdfPixelSize got = pdf_page_pixels(c.width, c.height);
    EXPECT_EQ(got.width, c.want_w) << c.width << " x " << c.height;
    EXPECT_EQ(got.height, c.want_h) << c.width << " x " << c.height;
    EXPECT_EQ(got.scale, PDF_RENDER_SCALE);
  }
  // A page too large for one image keeps its aspect at a lower scale, within the pixel budget.
  PdfPixelSize poster = pdf_page_pixels(14400, 7200);
  EXPECT_LT(poster.scale, PDF_RENDER_SCALE);
  EXPECT_LE(double(poster.width) * poster.height, PDF_PAGE_PIXELS);
  EXPECT_NEAR(double(poster.width) / poster.height, 2.0, 0.01);
  // A long strip stays below the side clamp even when its area is small.
  PdfPixelSize strip = pdf_page_pixels(40000, 1);
  EXPECT_LE(strip.width, 65535u);
  EXPECT_GT(strip.width, 60000u);
}

TEST(PdfPagePixels, OnlyDocumentsTooLargeToHoldRenderNearTheView) {
  const PdfPageSize letter{612, 792}, tiny{60, 80};
  EXPECT_FALSE(pdf_renders_near_view({letter}));
  EXPECT_FALSE(pdf_renders_near_view(std::vector<PdfPageSize>(30, letter)));   // 232 MB
  EXPECT_TRUE(pdf_renders_near_view(std::vector<PdfPageSize>(40, letter)));    // 310 MB
  EXPECT_FALSE(pdf_renders_near_view(std::vector<PdfPageSize>(1000, tiny)));  // 77 MB
  EXPECT_TRUE(pdf_renders_near_view(std::vector<PdfPageSize>(1000, letter)));
}

TEST(PdfRenderThread, PageImagesFollowBoxesAndRotation) {
  Rendered r = render_all(make_pdf({{"0 0 612 792", "", 0},
                                    {"0 0 612 792", "", 90},
                                    {"0 0 612 792", "", 270},
                                    {"0 0 612 792", "1000 1000 1200 1200", 0},
                                    {"0 0 612 792", "100 100 300 200", 0}}));
  ASSERT_TRUE(r.failures.empty());
  ASSERT_EQ(r.pages.size(), 5u);
  struct Want {
    uint32_t w, h;
  };
  const Want want[] = {{1224, 1584}, {1584, 1224}, {1584, 1224}, {1190, 1683}, {400, 200}};
  for (size_t i = 0; i < r.pages.size(); ++i) {
    EXPECT_EQ(r.pages[i].index, i);
    EXPECT_EQ(r.pages[i].image.width, want[i].w) << "page " << i;
    EXPECT_EQ(r.pages[i].image.height, want[i].h) << "page " << i;
    EXPECT_EQ(r.pages[i].image.pixels.size(), size_t(want[i].w) * want[i].h * 4);
  }
  EXPECT_EQ(r.repaints, 5u);
}

TEST(PdfRenderThread, LockedDocumentIsOneDecryptionFailureAndNoPage) {
  Rendered r = render_all(make_locked_pdf({{}, {}}));
  EXPECT_TRUE(r.pages.empty());
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.failures[0], "Decryption(PasswordProtected)");
}

TEST(PdfOpen, LockedDocumentIsRefusedBeforeItsPagesAreRead) {
  auto sizes = read_pdf_page_sizes(make_locked_pdf({{}, {}}));
  ASSERT_FALSE(sizes.ok());
  EXPECT_EQ(sizes.error(), "cannot parse PDF: Decryption(PasswordProtected)");
  // The same pages without the lock open as usual.
  auto plain = read_pdf_page_sizes(make_pdf({{}, {}}));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value().size(), 2u);
}

}  // namespace
}  // namespace tarn::test
