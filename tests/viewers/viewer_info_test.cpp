// The status bar's texts for pictures and PDFs, the About links and shortcut labels.
#include "viewers/viewer_info.h"

#include <gtest/gtest.h>

#include "viewers/pdf_page_window.h"
#include "window/links.h"

namespace tarn::test {
namespace {

// Builds documents and views by hand, with no file decoded and nothing drawn, and compares the
// texts derived from them with literal strings. Two helpers put a view into an untitled document
// by replacing its kind, which is what `viewer_info` goes by. The page-window test asks
// `pdf_info_text` directly instead, changing one view step by step, so its checks depend on their
// order. The link test needs no document.
Document picture(size_t frames, uint64_t w, uint64_t h, bool svg) {
  Document doc = new_untitled_document();
  ImageView view;
  view.frames.resize(frames);
  view.width = w;
  view.height = h;
  view.is_svg = svg;
  doc.kind = std::move(view);
  return doc;
}

// Sets `rendered` by hand and gives no page an image, so the progress text follows from the counts
// here: 3 of 10 shows it, 10 of 10 does not.
Document pdf(size_t pages, size_t rendered) {
  Document doc = new_untitled_document();
  PdfView view;
  view.pages.resize(pages);
  view.rendered = rendered;
  doc.kind = std::move(view);
  return doc;
}

TEST(ViewerInfo, Texts) {
  struct Case {
    Document doc;
    std::optional<std::string> text;
  };
  std::vector<Case> cases;
  cases.push_back({picture(12, 640, 480, false), "Animated GIF 640\u00D7480 \u00B7 12 frames"});
  cases.push_back({picture(1, 640, 480, false), "Image 640\u00D7480"});
  cases.push_back({picture(1, 300, 150, true), "SVG 300\u00D7150"});
  // Being an SVG outranks having several frames: the name stays "SVG" and only the frame count is
  // added.
  cases.push_back({picture(2, 1, 1, true), "SVG 1\u00D71 \u00B7 2 frames"});
  cases.push_back({pdf(10, 3), "PDF \u00B7 10 pages \u00B7 rendering 3/10"});
  cases.push_back({pdf(10, 10), "PDF \u00B7 10 pages"});
  // Zero of zero counts as finished, so no progress is shown.
  cases.push_back({pdf(0, 0), "PDF \u00B7 0 pages"});
  cases.push_back({new_untitled_document(), std::nullopt});
  Document diff = new_untitled_document();
  diff.kind = DiffPayload{};
  cases.push_back({std::move(diff), std::nullopt});
  for (const auto& c : cases) EXPECT_EQ(viewer_info(c.doc), c.text);
}

TEST(ViewerInfo, APdfRendersOnlyWhilePagesNearTheViewAreMissing) {
  PdfView view;
  view.opening = true;
  EXPECT_EQ(pdf_info_text(view), "Opening PDF\u2026");
  view.opening = false;
  view.pages.resize(1000);
  view.window = std::make_shared<PdfPageWindow>(2);
  view.window->set_pages(std::vector<PdfPageSize>(1000, PdfPageSize{100, 100}));
  view.window->show(0, 1, 1.0f);  // keeps pages 0..2
  // The count and the images are separate fields and must be kept in step here. Page 2 is within
  // the window but has no image yet, hence the progress text.
  view.rendered = 2;
  for (size_t i = 0; i < 2; ++i) view.pages[i].image = std::make_shared<GpuTexture>();
  EXPECT_EQ(pdf_info_text(view), "PDF \u00B7 1000 pages \u00B7 rendering 2/1000");
  view.pages[2].image = std::make_shared<GpuTexture>();
  view.rendered = 3;
  EXPECT_EQ(pdf_info_text(view), "PDF \u00B7 1000 pages");  // far pages are never rendered ahead
  view.window->show(500, 501, 1.0f);  // scrolled far: the pages there are being made
  EXPECT_EQ(pdf_info_text(view), "PDF \u00B7 1000 pages \u00B7 rendering 3/1000");
  // An error ends the progress text even though the pages around 500 still have no image.
  view.error = "the PDF renderer stopped (signal 9)";
  EXPECT_EQ(pdf_info_text(view), "PDF \u00B7 1000 pages");
}

TEST(Links, FiveRowsFromTheConfiguredAddresses) {
  ProjectLinks links{"https://example.org", "https://git.example.org/team/tarn", "https://git.example.org/team/tarn/releases",
                     "https://git.example.org/team/tarn/issues", "https://git.example.org/team/tarn/blob/main/LICENSE"};
  auto rows = about_link_rows(links);
  // Stops the test on a wrong count, since the rows are indexed up to 4 below.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].label, "\U0001F310 Website:");
  EXPECT_EQ(rows[0].text, "https://example.org");
  EXPECT_EQ(rows[1].label, "\U0001F4E6 Source Code:");
  EXPECT_EQ(rows[1].text, "git.example.org/team/tarn");
  EXPECT_EQ(rows[1].url, links.source);
  EXPECT_EQ(rows[2].label, "\U0001F680 Releases:");
  EXPECT_EQ(rows[2].text, "Downloads & Release Notes");
  EXPECT_EQ(rows[2].url, links.releases);
  EXPECT_EQ(rows[3].label, "\U0001F41B Report Issue:");
  EXPECT_EQ(rows[3].text, "git.example.org/team/tarn/issues");
  EXPECT_EQ(rows[4].label, "\U0001F4DC License:");
  EXPECT_EQ(rows[4].text, "MIT License");
  EXPECT_EQ(rows[4].url, links.license);
  // The build's own addresses are web addresses.
  for (const auto& row : about_link_rows()) EXPECT_EQ(row.url.rfind("https://", 0), 0u) << row.url;
}

}  // namespace
}  // namespace tarn::test
