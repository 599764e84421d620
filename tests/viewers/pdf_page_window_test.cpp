// Which PDF pages are rendered and kept: a page only once it has stayed in view (never one the
// scroll only passes), at the scale it is drawn and again when the zoom moves it out of what
// its image serves, the pages around a resting view within the pixel budget; then a generated
// many-page document scrolled end to end through the render thread and its helper, counting
// the page images held at any time, and the requests of pages scrolled away cancelled in the
// helper's queue.
#include "viewers/pdf_page_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "support/picture_bytes.h"
#include "support/temp_dir.h"
#include "viewers/pdf_render.h"
#include "viewers/pdf_wire.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

const PdfClock::time_point T0 = PdfClock::time_point{} + 1000s;
constexpr auto SETTLE = PDF_SETTLE_TIME;
const PdfPageSize A4{A4_WIDTH_PT, A4_HEIGHT_PT};

// A document of `count` A4 pages with nothing rendered.
struct Doc {
  std::vector<PdfPageSize> sizes;
  std::vector<float> held;
  std::vector<bool> asked;
  explicit Doc(size_t count) : sizes(count, A4), held(count, 0.0f), asked(count, false) {}
  PdfPagePlan plan(const PdfViewState& view, PdfClock::time_point now, size_t margin = 2,
                   double budget = PDF_KEPT_PIXELS) const {
    return pdf_plan_next(view, sizes, held, asked, margin, budget, now);
  }
};

PdfViewState view_at(size_t first, size_t last, float scale, PdfClock::time_point now) {
  PdfViewState start;
  start.scale = 0.0f;  // the first view sets the scale
  start.moved = start.scale_since = T0 - 1h;
  start.first = start.last = 100000;  // nothing in view before
  return pdf_view_moved(start, first, last, scale, now);
}

TEST(PdfViewMoved, PagesStillInViewKeepTheirTime) {
  PdfViewState v = view_at(3, 5, 1.0f, T0);
  v = pdf_view_moved(v, 4, 7, 1.0f, T0 + 100ms);
  ASSERT_EQ(v.since.size(), 3u);
  EXPECT_EQ(v.since[0], T0);            // page 4 was in view
  EXPECT_EQ(v.since[1], T0 + 100ms);    // pages 5 and 6 came now
  EXPECT_EQ(v.moved, T0 + 100ms);
  EXPECT_EQ(v.scale_since, T0);         // the zoom did not change
  // The same view again changes nothing, not even the time it moved.
  const PdfViewState same = pdf_view_moved(v, 4, 7, 1.0f, T0 + 900ms);
  EXPECT_EQ(same.moved, T0 + 100ms);
  // A zoom alone keeps the pages' times and restarts the scale's.
  const PdfViewState zoomed = pdf_view_moved(v, 4, 7, 1.5f, T0 + 200ms);
  EXPECT_EQ(zoomed.since, v.since);
  EXPECT_EQ(zoomed.scale_since, T0 + 200ms);
}

TEST(PdfPlanNext, APageIsRenderedOnlyOnceItStaysInView) {
  Doc doc(500);
  // A fast scroll: each page in view for less than the settle time, never rendered.
  PdfViewState v = view_at(0, 1, 1.0f, T0);
  PdfClock::time_point t = T0;
  for (size_t top = 1; top < 400; ++top) {
    t += SETTLE / 3;
    v = pdf_view_moved(v, top, top + 2, 1.0f, t);
    const PdfPagePlan plan = doc.plan(v, t);
    EXPECT_FALSE(plan.page) << "page " << *plan.page << " asked while the scroll passed it";
    ASSERT_TRUE(plan.wake);  // the thread looks again when the pages in view are due
    EXPECT_LE(*plan.wake, t + SETTLE);
  }
  // The scroll stops on pages 400 and 401: the upper one first, once it has stayed.
  v = pdf_view_moved(v, 400, 402, 1.0f, t);
  EXPECT_FALSE(doc.plan(v, t + SETTLE - 1ms).page);
  // Then the pages around the resting view, nearest first, below before above.
  for (size_t want : {400, 401, 402, 399, 403, 398}) {
    EXPECT_EQ(doc.plan(v, t + SETTLE).page, want);
    doc.asked[want] = true;
  }
  // The margin is 2: nothing further, and nothing to wake for until the view moves.
  const PdfPagePlan rest = doc.plan(v, t + SETTLE);
  EXPECT_FALSE(rest.page);
  EXPECT_FALSE(rest.wake);
}

TEST(PdfPlanNext, PagesAroundTheViewWaitUntilItRests) {
  Doc doc(50);
  PdfViewState v = view_at(10, 11, 1.0f, T0);
  doc.held[10] = 1.0f;  // the page in view is there
  // The view keeps moving within page 10: its neighbours wait for it to rest.
  v = pdf_view_moved(v, 10, 12, 1.0f, T0 + 100ms);
  doc.held[11] = 1.0f;
  PdfPagePlan plan = doc.plan(v, T0 + 150ms);
  EXPECT_FALSE(plan.page);
  EXPECT_EQ(plan.wake, T0 + 100ms + SETTLE);
  EXPECT_EQ(doc.plan(v, T0 + 100ms + SETTLE).page, 12u);
}

TEST(PdfPlanNext, TheScaleFollowsTheZoomOnceItHolds) {
  Doc doc(10);
  PdfViewState v = view_at(0, 1, 1.0f, T0);
  doc.held[0] = 1.0f;
  doc.held[1] = doc.held[2] = 1.0f;
  EXPECT_FALSE(doc.plan(v, T0 + 10s).page);
  struct Case {
    float zoom;
    bool again;  // the image at 1.0 no longer serves
  };
  const Case cases[] = {{1.05f, false}, {1.1f, false}, {1.2f, true}, {0.6f, false}, {0.5f, false},
                        {0.45f, true},  {2.0f, true},  {0.2f, true}};
  for (const Case& c : cases) {
    const PdfViewState z = pdf_view_moved(v, 0, 1, c.zoom, T0 + 20s);
    EXPECT_EQ(pdf_scale_serves(1.0f, c.zoom), !c.again) << c.zoom;
    // Never while the zoom is still moving.
    EXPECT_FALSE(doc.plan(z, T0 + 20s + SETTLE - 1ms).page) << c.zoom;
    EXPECT_EQ(doc.plan(z, T0 + 20s + SETTLE).page, c.again ? std::optional<size_t>(0) : std::nullopt) << c.zoom;
  }
  // A page never rendered waits only for itself to stay, not for the zoom.
  doc.held[0] = 0.0f;
  const PdfViewState z = pdf_view_moved(v, 0, 1, 3.0f, T0 + 20s);
  EXPECT_EQ(doc.plan(z, T0 + 20s).page, 0u);
  EXPECT_FALSE(pdf_scale_serves(0.0f, 1.0f));
}

TEST(PdfKeptPages, ThePagesInViewAndAMarginWithinTheBudget) {
  const double a4_at_1 = 595.0 * 841.0;
  struct Case {
    size_t first, last, count, margin;
    double budget;
    PdfWantedPages want;
  };
  const Case cases[] = {
      {10, 12, 100, 2, 1e12, {8, 14}},
      {0, 1, 100, 2, 1e12, {0, 3}},
      {98, 100, 100, 2, 1e12, {96, 100}},
      {5, 5, 100, 1, 1e12, {4, 7}},            // an empty view counts its first page
      {50, 60, 20, 4, 1e12, {15, 20}},         // a view past the end counts the last page
      {10, 12, 100, 2, 3 * a4_at_1, {10, 13}},  // one more page fits, the nearest below
      {10, 12, 100, 2, 4 * a4_at_1, {9, 13}},
      {10, 12, 100, 2, 1.0, {10, 12}},          // the pages in view whatever the budget
      {0, 1, 0, 2, 1e12, {0, 0}},
  };
  for (const Case& c : cases) {
    const PdfViewState v = view_at(c.first, c.last, 1.0f, T0);
    EXPECT_EQ(pdf_kept_pages(v, std::vector<PdfPageSize>(c.count, A4), c.margin, c.budget), c.want)
        << c.first << ".." << c.last << " of " << c.count << " m" << c.margin << " budget " << c.budget;
  }
}

// The interface's part: take what arrived, drop what is no longer kept.
struct Pages {
  std::map<size_t, RgbaImage> held;
  size_t most_held = 0;
  size_t arrivals = 0;
  bool opened = false;
  void take(Receiver<PdfPageMessage>& receiver, PdfPageWindow& window) {
    PdfPageMessage m;
    while (receiver.try_recv(m) == RecvStatus::Value) {
      if (std::holds_alternative<PdfOpened>(m)) {
        opened = true;
        continue;
      }
      auto* page = std::get_if<PdfPageRendered>(&m);
      ASSERT_NE(page, nullptr) << std::get<PdfRenderFailed>(m).text;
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
  const size_t count = 300, margin = 2;
  std::vector<PdfPageSpec> specs(count, PdfPageSpec{"0 0 60 80", "", 0});
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  PdfRenderRequest request{pdf_helper_command(), make_pdf(specs)};
  request.margin = margin;
  request.settle = 0ms;
  auto window = start_pdf_renderer(std::move(request), std::move(sender), nullptr);
  ASSERT_TRUE(window.ok()) << window.error();
  Pages pages;
  // Two pages in view at a time at 2 pixels per point, moving down one page per step, then
  // jumping back to the top.
  std::vector<size_t> stops;
  for (size_t top = 0; top + 1 < count; ++top) stops.push_back(top);
  stops.push_back(0);
  for (size_t top : stops) {
    (*window)->show(top, top + 2, 2.0f);
    bool shown = eventually(
        [&] {
          pages.take(receiver, **window);
          return pages.held.count(top) && pages.held.count(top + 1);
        },
        60s);
    ASSERT_TRUE(shown) << "page " << top << " never arrived";
    // Besides the kept pages, at most the ones on their way when the view moved.
    ASSERT_LE((*window)->resident_count(), 2 + 2 * margin + PDF_REQUESTS_AHEAD) << "at page " << top;
  }
  EXPECT_TRUE(pages.opened);
  EXPECT_LE(pages.most_held, 2 + 2 * margin);
  EXPECT_GE(pages.arrivals, count);  // every page was seen, the first ones twice
  EXPECT_EQ(pages.held.begin()->second.width, 120u);
  window.value().reset();  // the document is closed
  EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
}

TEST(PdfPageWindow, ClosingTheDocumentEndsTheRenderThreadAndItsHelper) {
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  PdfRenderRequest request{pdf_helper_command(), make_pdf({{}, {}, {}})};
  request.margin = 1;
  request.settle = 0ms;
  auto window = start_pdf_renderer(std::move(request), std::move(sender), nullptr);
  ASSERT_TRUE(window.ok()) << window.error();
  Pages pages;
  (*window)->show(0, 1, 1.0f);
  ASSERT_TRUE(eventually([&] { pages.take(receiver, **window); return pages.held.size() == 2; }, 60s));
  EXPECT_EQ(running_pdf_renderers(), 1u);  // idle, waiting for the view to move
  window.value().reset();  // the view's handle goes with the document; the receiver stays
  EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
}

// A byte as a shell printf escape.
std::string octal(uint8_t byte) {
  char out[8];
  std::snprintf(out, sizeof out, "\\%03o", byte);
  return out;
}

// A stand-in helper that answers the sizes of `pages` letter pages (fewer than 256) and then
// only records what it is asked for, never rendering anything (its output stays open).
std::vector<std::string> recording_helper(size_t file_bytes, uint8_t pages, const std::filesystem::path& log) {
  const std::string sizes = "printf 'S" + octal(pages) + "\\000\\000\\000'; i=0; while [ $i -lt " +
                            std::to_string(pages) + " ]; do printf '\\000\\000\\031D\\000\\000FD'; i=$((i+1)); done; ";
  return {"sh", "-c",
          "head -c " + std::to_string(8 + file_bytes) + " >/dev/null; " + sizes + "exec cat 3>&1 > '" + log.string() + "'"};
}

TEST(PdfPageWindow, RequestsForPagesScrolledAwayAreCancelledInTheHelpersQueue) {
  TempDir dir;
  const std::filesystem::path log = dir / "requests";
  const std::string pdf = make_pdf(std::vector<PdfPageSpec>(60));
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  PdfRenderRequest request{recording_helper(pdf.size(), 60, log), pdf};
  request.settle = 0ms;
  auto window = start_pdf_renderer(std::move(request), std::move(sender), nullptr);
  ASSERT_TRUE(window.ok()) << window.error();
  Pages pages;
  ASSERT_TRUE(eventually([&] { pages.take(receiver, **window); return pages.opened; }, 60s));
  auto requests = [&] {
    std::ifstream in(log, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // The top of the document asks for its two pages at the drawn scale.
  (*window)->show(0, 2, 1.5f);
  const std::string first_two = pdf_page_request(0, 1.5f) + pdf_page_request(1, 1.5f);
  ASSERT_TRUE(eventually([&] { return requests() == first_two; }, 60s)) << requests().size();
  // Scrolled far down before any answer: both are cancelled; nothing more is asked while the
  // helper still owes two answers.
  (*window)->show(40, 42, 1.5f);
  const std::string cancelled = first_two + pdf_cancel_request(0) + pdf_cancel_request(1);
  ASSERT_TRUE(eventually([&] { return requests() == cancelled; }, 60s)) << requests().size();
  window.value().reset();
  EXPECT_TRUE(eventually([] { return running_pdf_renderers() == 0; }, 60s));
  EXPECT_EQ(requests(), cancelled);
}

}  // namespace
}  // namespace tarn::test
