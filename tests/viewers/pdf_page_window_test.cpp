// Bounded page images for long PDFs: which pages are wanted around the view, which missing one
// is rendered next, and a generated many-page document scrolled end to end through the render
// thread and its helper, counting the page images held at any time.
#include "viewers/pdf_page_window.h"

#include <gtest/gtest.h>

#include <map>

#include "support/picture_bytes.h"
#include "support/temp_dir.h"
#include "viewers/pdf_render.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

TEST(PdfWantedPages, ViewWidenedByTheMarginWithinTheDocument) {
  struct Case {
    size_t first, last, margin, count;
    PdfWantedPages want;
  };
  const Case cases[] = {
      {0, 1, 4, 1000, {0, 5}},
      {10, 12, 4, 1000, {6, 16}},
      {998, 1000, 4, 1000, {994, 1000}},
      {5, 5, 2, 100, {3, 8}},  // an empty view still wants its page
      {0, 1, 4, 3, {0, 3}},
      {50, 60, 4, 20, {16, 20}},  // a view past the end (pages removed under it)
      {0, 1, 0, 0, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pdf_wanted_pages(c.first, c.last, c.margin, c.count), c.want)
        << c.first << ".." << c.last << " m" << c.margin << " of " << c.count;
}

TEST(PdfNearestMissing, ThePageInViewFirstThenOutwardsReadingOnFirst) {
  std::vector<bool> none(20, false);
  EXPECT_EQ(pdf_nearest_missing({6, 16}, 10, none), 10u);
  std::vector<bool> r = none;
  r[10] = true;
  EXPECT_EQ(pdf_nearest_missing({6, 16}, 10, r), 11u);
  r[11] = true;
  EXPECT_EQ(pdf_nearest_missing({6, 16}, 10, r), 9u);
  for (size_t i = 6; i < 16; ++i) r[i] = true;
  EXPECT_EQ(pdf_nearest_missing({6, 16}, 10, r), std::nullopt);
  r[6] = false;
  EXPECT_EQ(pdf_nearest_missing({6, 16}, 10, r), 6u);
  // Resident pages outside the wanted ones do not count; an anchor outside is pulled in.
  EXPECT_EQ(pdf_nearest_missing({0, 3}, 15, none), 2u);
  EXPECT_EQ(pdf_nearest_missing({0, 0}, 0, none), std::nullopt);
  EXPECT_EQ(pdf_nearest_missing({0, 30}, 0, none), 0u);
}

// The interface's part: take what arrived, drop what fell out of the window.
struct Pages {
  std::map<size_t, RgbaImage> held;
  size_t most_held = 0;
  size_t arrivals = 0;
  void take(Receiver<PdfPageMessage>& receiver, PdfPageWindow& window) {
    PdfPageMessage m;
    while (receiver.try_recv(m) == RecvStatus::Value) {
      auto* page = std::get_if<PdfPageRendered>(&m);
      ASSERT_NE(page, nullptr);
      held[page->index] = std::move(page->image);
      ++arrivals;
    }
    for (auto it = held.begin(); it != held.end();) {
      if (window.keeps(it->first)) {
        ++it;
        continue;
      }
      window.dropped(it->first);
      it = held.erase(it);
    }
    most_held = std::max(most_held, held.size());
  }
};

TEST(PdfPageWindow, LongDocumentScrolledEndToEndKeepsFewPageImages) {
  const size_t count = 400, margin = 3;
  std::vector<PdfPageSpec> specs(count, PdfPageSpec{"0 0 60 80", "", 0});
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  PdfRenderRequest request{pdf_helper_command(), make_pdf(specs)};
  request.margin = margin;
  auto rendering = start_pdf_renderer(std::move(request), std::move(sender), nullptr);
  ASSERT_TRUE(rendering.ok()) << rendering.error();
  PdfPageWindow& window = *rendering->window;
  Pages pages;
  // Two pages in view at a time, moving down one page per step, then jumping back to the top.
  std::vector<size_t> stops;
  for (size_t top = 0; top + 1 < count; ++top) stops.push_back(top);
  stops.push_back(0);
  for (size_t top : stops) {
    window.show(top, top + 2);
    bool shown = eventually(
        [&] {
          pages.take(receiver, window);
          return pages.held.count(top) && pages.held.count(top + 1);
        },
        60s);
    ASSERT_TRUE(shown) << "page " << top << " never arrived";
    // Besides the wanted pages, at most the one being rendered when the view moved.
    ASSERT_LE(window.resident_count(), 2 + 2 * margin + 1) << "at page " << top;
  }
  EXPECT_LE(pages.most_held, 2 + 2 * margin);
  EXPECT_GE(pages.arrivals, count);  // every page was seen, the first ones twice
  EXPECT_EQ(pages.held.begin()->second.width, 120u);
  { auto gone = std::move(receiver); }
  EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
}

TEST(PdfPageWindow, ClosingTheDocumentEndsTheRenderThread) {
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  PdfRenderRequest request{pdf_helper_command(), make_pdf({{}, {}, {}})};
  request.margin = 1;
  auto rendering = start_pdf_renderer(std::move(request), std::move(sender), nullptr);
  ASSERT_TRUE(rendering.ok()) << rendering.error();
  Pages pages;
  ASSERT_TRUE(eventually([&] { pages.take(receiver, *rendering->window); return pages.held.size() == 2; }, 60s));
  EXPECT_EQ(running_pdf_renderers(), 1u);  // idle, waiting for the view to move
  { auto gone = std::move(receiver); }  // the document and its channel are dropped
  EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
}

}  // namespace
}  // namespace tarn::test
