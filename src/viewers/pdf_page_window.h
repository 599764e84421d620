// Which pages of a PDF its render thread asks the helper for, and which page images the
// interface keeps. Each frame the interface says which pages are in view and how many pixels
// per point they are drawn at. A page is rendered only once it has stayed in view for
// PDF_SETTLE_TIME, so pages the scroll only passes cost nothing; it is rendered at the drawn
// scale, and again once a zoom has left that scale out of what its image serves. When the view
// has rested, the pages around it follow, `margin` on either side, while the images kept stay
// within PDF_KEPT_PIXELS; every other image is dropped. So a document of any length holds a
// few page images, however far it is scrolled.
// The planning is pure (pdf_view_moved, pdf_kept_pages, pdf_plan_next); PdfPageWindow is the
// record the interface and the render thread share (any thread). No ImGui here.
#pragma once
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "core/pdf_page_message.h"

namespace tarn {

using PdfClock = std::chrono::steady_clock;

inline constexpr size_t PDF_PAGE_MARGIN = 2;
inline constexpr std::chrono::milliseconds PDF_SETTLE_TIME{150};
// All kept page images together (192 MiB of RGBA); the pages in view are kept whatever they hold.
inline constexpr double PDF_KEPT_PIXELS = 48.0 * 1024 * 1024;

// Pages [first, last).
struct PdfWantedPages {
  size_t first = 0;
  size_t last = 0;
  bool contains(size_t page) const { return page >= first && page < last; }
  friend bool operator==(const PdfWantedPages&, const PdfWantedPages&) = default;
};

// What the interface last said: the pages in view, since when each of them has been in view,
// and the scale they are drawn at (pixels per point) with the moment it last changed.
struct PdfViewState {
  size_t first = 0;
  size_t last = 0;
  std::vector<PdfClock::time_point> since;  // one per page in view, from `first` on
  float scale = 1.0f;
  PdfClock::time_point scale_since{};
  PdfClock::time_point moved{};  // the last change of the pages in view or of the scale
};

// The view now shows pages [first, last) at `scale`: pages that were in view keep their time.
PdfViewState pdf_view_moved(const PdfViewState& before, size_t first, size_t last, float scale, PdfClock::time_point now);

// Whether an image rendered at `held` pixels per point is fit to be drawn at `drawn`: not much
// blurrier (10 %) and not more than twice as fine.
bool pdf_scale_serves(float held, float drawn);

// The pages whose images are kept: those in view (an empty view counts its first page), then
// up to `margin` pages on either side, nearest first, while their images at the drawn scale
// hold at most `budget` pixels together with those in view.
PdfWantedPages pdf_kept_pages(const PdfViewState& view, const std::vector<PdfPageSize>& sizes, size_t margin,
                              double budget);

struct PdfPagePlan {
  std::optional<size_t> page;               // ask for this page now, at the view's scale
  std::optional<PdfClock::time_point> wake;  // else plan again then (none: once the view moves)
};

// The next page to render. `held[i]`: the scale of page i's image, 0 when there is none;
// `asked[i]`: a render of page i is on its way. Pages in view first, top to bottom, each once
// it has been in view for `settle` (a new scale, once it has held for `settle`); then, once the
// view has rested for `settle`, the kept pages around it, nearest first.
PdfPagePlan pdf_plan_next(const PdfViewState& view, const std::vector<PdfPageSize>& sizes,
                          const std::vector<float>& held, const std::vector<bool>& asked, size_t margin,
                          double budget, PdfClock::time_point now,
                          std::chrono::milliseconds settle = PDF_SETTLE_TIME);

// A page the render thread asks the helper for.
struct PdfPageAsk {
  size_t page = 0;
  float scale = 1.0f;
};

class PdfPageWindow {
 public:
  explicit PdfPageWindow(size_t margin = PDF_PAGE_MARGIN, double budget = PDF_KEPT_PIXELS,
                         std::chrono::milliseconds settle = PDF_SETTLE_TIME);
  ~PdfPageWindow();
  PdfPageWindow(const PdfPageWindow&) = delete;
  PdfPageWindow& operator=(const PdfPageWindow&) = delete;

  // Interface: pages [first, last) are in view, drawn at `scale` pixels per point. The pages of
  // the first view are due at once (the document opens on them).
  void show(size_t first, size_t last, float scale, PdfClock::time_point now = PdfClock::now());
  // Interface: whether a page keeps its image; one that does not is dropped and reported with
  // dropped(), so it is rendered again when it comes back into view.
  bool keeps(size_t page) const;
  void dropped(size_t page);
  // Interface: the document is gone; the render thread ends at once.
  void close();

  // Render thread: the document's pages, once the helper has parsed it.
  void set_pages(std::vector<PdfPageSize> sizes);
  // Render thread: the next page to ask for (counted as on its way from now), or when to look
  // again (none: once the view moves). Nothing before the first show().
  std::optional<PdfPageAsk> take_next(PdfClock::time_point now, std::optional<PdfClock::time_point>& wake);
  // Render thread: a page asked for came back at `scale`; false when it is no longer kept (it
  // is not worth handing over). cancelled(): the helper dropped it unrendered.
  bool arrived(size_t page, float scale);
  void cancelled(size_t page);
  bool closed() const;
  // Readable whenever the interface changed something (show, dropped, close); the render thread
  // polls it beside the helper's output and empties it with drain_wake(). -1 when the system
  // gave no pipe (the thread then looks again every few milliseconds).
  int wake_fd() const { return wake_[0]; }
  void drain_wake();

  // Pages with an image or one on its way.
  size_t resident_count() const;
  size_t page_count() const;
  // The pages whose images are kept now.
  PdfWantedPages kept() const;

 private:
  void notify();
  void update_kept();

  mutable std::mutex mutex_;
  std::vector<PdfPageSize> sizes_;
  std::vector<float> held_;
  std::vector<bool> asked_;
  PdfViewState view_;
  PdfWantedPages kept_;
  size_t margin_;
  double budget_;
  std::chrono::milliseconds settle_;
  bool shown_ = false;
  bool closed_ = false;
  int wake_[2] = {-1, -1};
};

}  // namespace tarn
