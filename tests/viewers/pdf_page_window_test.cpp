// Bounded page images for long PDFs: which pages are wanted around the view, which missing one
// is rendered next, and a generated many-page document scrolled end to end through the render
// thread, counting the page images held at any time.
#include "viewers/pdf_page_window.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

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

// Closes the window and waits for the thread, also when an assertion leaves the test early.
struct Joined {
  std::shared_ptr<PdfPageWindow> window;
  std::thread thread;
  ~Joined() {
    window->close();
    if (thread.joinable()) thread.join();
  }
};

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
  auto window = std::make_shared<PdfPageWindow>(count, margin);
  Joined renderer{window, std::thread([&, s = std::move(sender)]() mutable {
                     render_pdf_pages_near(make_pdf(specs), std::move(s), nullptr, window);
                   })};
  Pages pages;
  // Two pages in view at a time, moving down one page per step, then jumping back to the top.
  std::vector<size_t> stops;
  for (size_t top = 0; top + 1 < count; ++top) stops.push_back(top);
  stops.push_back(0);
  for (size_t top : stops) {
    window->show(top, top + 2);
    bool shown = eventually(
        [&] {
          pages.take(receiver, *window);
          return pages.held.count(top) && pages.held.count(top + 1);
        },
        60s);
    ASSERT_TRUE(shown) << "page " << top << " never arrived";
    // Besides the wanted pages, at most the one being rendered when the view moved.
    ASSERT_LE(window->resident_count(), 2 + 2 * margin + 1) << "at page " << top;
  }
  EXPECT_LE(pages.most_held, 2 + 2 * margin);
  EXPECT_GE(pages.arrivals, count);  // every page was seen, the first ones twice
  EXPECT_EQ(pages.held.begin()->second.width, 120u);
}

TEST(PdfPageWindow, ClosingTheDocumentEndsTheRenderThread) {
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  auto window = std::make_shared<PdfPageWindow>(3, 1);
  std::thread renderer([&, s = std::move(sender)]() mutable {
    render_pdf_pages_near(make_pdf({{}, {}, {}}), std::move(s), nullptr, window);
  });
  Pages pages;
  ASSERT_TRUE(eventually([&] { pages.take(receiver, *window); return pages.held.size() == 2; }, 60s));
  { auto gone = std::move(receiver); }  // the document and its channel are dropped
  renderer.join();  // ends within an idle wait
}

TEST(PdfPageWindow, LockedDocumentFailsWithoutAskingForPages) {
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  auto window = std::make_shared<PdfPageWindow>(2, 1);
  render_pdf_pages_near(make_locked_pdf({{}, {}}), std::move(sender), nullptr, window);
  PdfPageMessage m;
  ASSERT_EQ(receiver.try_recv(m), RecvStatus::Value);
  EXPECT_EQ(std::get<PdfRenderFailed>(m).text, "Decryption(PasswordProtected)");
  EXPECT_EQ(receiver.try_recv(m), RecvStatus::Disconnected);
  EXPECT_EQ(window->resident_count(), 0u);
}

}  // namespace
}  // namespace tarn::test
