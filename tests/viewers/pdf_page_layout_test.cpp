// The PDF column: page tops with gaps, and which pages a scroll position shows, on a column
// long enough that drawing every page would be noticed.
#include "viewers/pdf_page_layout.h"

#include <gtest/gtest.h>

namespace tarn::test {
namespace {

std::vector<PdfPage> pages_of(std::initializer_list<std::pair<float, float>> sizes) {
  std::vector<PdfPage> pages;
  for (auto [w, h] : sizes) {
    PdfPage p;
    p.width = w;
    p.height = h;
    pages.push_back(std::move(p));
  }
  return pages;
}

TEST(PdfColumn, TopsGapBelowEveryPageWidestPageAndZoom) {
  auto pages = pages_of({{100, 200}, {300, 100}, {50, 50}});
  const float gap = 18.0f;
  PdfColumn at1 = pdf_column(pages, 1.0f, gap);
  EXPECT_EQ(at1.tops, (std::vector<float>{0, 200 + gap, 300 + 2 * gap}));
  EXPECT_EQ(at1.height, 350 + 3 * gap);  // the last page has its gap too
  EXPECT_EQ(at1.width, 300);
  PdfColumn at2 = pdf_column(pages, 2.0f, gap);
  EXPECT_EQ(at2.tops[1], 400 + gap);  // the gap does not grow with the zoom
  EXPECT_EQ(at2.width, 600);
  // A tiny zoom still gives each slot a point.
  PdfColumn tiny = pdf_column(pages, 0.001f, gap);
  EXPECT_EQ(tiny.height, 3 + 3 * gap);
  EXPECT_EQ(pdf_column({}, 1.0f).height, 0);
  EXPECT_EQ(pdf_column(pages, 1.0f).tops[1], 200 + PDF_PAGE_GAP);
}

TEST(PdfColumn, KeptUntilTheZoomTheGapOrThePagesChange) {
  auto pages = pages_of({{100, 200}, {300, 100}});
  PdfColumn kept;
  const PdfColumn& first = pdf_column_kept(kept, pages, 1.0f, 10.0f);
  EXPECT_EQ(&first, &kept);
  EXPECT_EQ(kept.tops, (std::vector<float>{0, 210}));
  kept.tops[1] = -1.0f;  // marks the kept layout: the same zoom and gap do not lay it out again
  EXPECT_EQ(pdf_column_kept(kept, pages, 1.0f, 10.0f).tops[1], -1.0f);
  EXPECT_EQ(pdf_column_kept(kept, pages, 2.0f, 10.0f).tops[1], 410.0f);
  EXPECT_EQ(pdf_column_kept(kept, pages, 2.0f, 12.0f).tops[1], 412.0f);
  pages.push_back(pages[0]);
  EXPECT_EQ(pdf_column_kept(kept, pages, 2.0f, 12.0f).tops.size(), 3u);
}

TEST(PdfCentreScroll, ThePageCentreAtTheViewCentre) {
  auto pages = pages_of({{100, 200}, {300, 100}, {600, 400}});
  PdfColumn column = pdf_column(pages, 1.0f, 10.0f);  // tops 0, 210, 320
  struct Case {
    size_t index;
    float column_w, view_w, view_h;
    float want_x, want_y;
  };
  const Case cases[] = {
      {1, 400, 400, 100, 0, 210 + 50 - 50},     // fits: centred, the column needs no sideways scroll
      {0, 400, 400, 600, 0, 100 - 300},         // above the top: the scroll area clamps to 0
      {2, 400, 400, 300, 100, 320 + 200 - 150},  // wider than the view: its centre comes to the middle
      {2, 800, 400, 300, 200, 320 + 200 - 150},  // centred in a wide column, scrolled to it
  };
  for (const Case& c : cases) {
    PdfScroll got = pdf_centre_scroll(column, pages, c.index, 1.0f, c.column_w, c.view_w, c.view_h);
    EXPECT_FLOAT_EQ(got.x, c.want_x) << "page " << c.index;
    EXPECT_FLOAT_EQ(got.y, c.want_y) << "page " << c.index;
  }
  EXPECT_FLOAT_EQ(pdf_centre_scroll(column, pages, 9, 1.0f, 400, 400, 300).y, 0.0f);  // no such page
}

TEST(PdfVisiblePages, OnlyThePagesOverlappingTheView) {
  // 1000 pages of 100 points: page i spans [i*112, i*112+100).
  std::vector<PdfPage> pages(1000);
  for (PdfPage& p : pages) p.width = 80, p.height = 100;
  PdfColumn column = pdf_column(pages, 1.0f, 12.0f);
  struct Case {
    float top, height;
    PdfPageRange want;
  };
  const Case cases[] = {
      {0, 100, {0, 1}},           // exactly the first page
      {0, 101, {0, 1}},           // into the first gap only
      {0, 113, {0, 2}},           // one point of the second page
      {100, 12, {1, 1}},          // the gap alone: nothing
      {99.5f, 1, {0, 1}},         // the first page's last half point
      {112 * 500, 300, {500, 503}},
      {112 * 999, 1000, {999, 1000}},  // past the end
      {200000, 500, {1000, 1000}},     // far past the end
      {-50, 60, {0, 1}},               // above the column
  };
  for (const Case& c : cases)
    EXPECT_EQ(pdf_visible_pages(column, pages, 1.0f, c.top, c.height), c.want) << c.top << " +" << c.height;
}

}  // namespace
}  // namespace tarn::test
