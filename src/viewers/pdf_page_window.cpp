/*
 * Decides which PDF page to render next and which images to keep, from the pages in view, their
 * drawn scale and how long both have been stable. The pure functions plan; PdfPageWindow stores
 * their inputs under one mutex and wakes the render thread through a pipe. Both show() and
 * set_pages() must have run, in either order, before take_next() can yield a page. Each page it
 * yields stays marked as asked until arrived() or cancelled() clears it, and an accepted image
 * counts as held until dropped().
 */
#include "viewers/pdf_page_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "viewers/pdf_page_size.h"

namespace tarn {
namespace {

// The pages in view within a document of `count` pages (not 0); an empty view counts its first
// page, a view past the end the last.
PdfWantedPages in_view(const PdfViewState& view, size_t count) {
  // With 10 pages, a view of [12, 15) becomes [9, 10). The result is not empty, which
  // nearest_first needs for its last - 1.
  const size_t first = std::min(view.first, count - 1);
  return PdfWantedPages{first, std::min(std::max(view.last, first + 1), count)};
}

PdfClock::time_point in_view_since(const PdfViewState& view, size_t page) {
  // This wraps when the page lies before the view, so the result is used only after the comparison
  // below.
  const size_t at = page - view.first;
  return page >= view.first && at < view.since.size() ? view.since[at] : view.moved;
}

double page_pixels(const PdfPageSize& size, float scale) {
  const PdfPixelSize px = pdf_page_pixels(size.width, size.height, scale);
  return double(px.width) * px.height;
}

// Visits the pages of `within` outside `around`, nearest to it first, the one below first on a
// tie, until `visit` returns true.
template <class F>
void nearest_first(const PdfWantedPages& around, const PdfWantedPages& within, F&& visit) {
  // Around [5, 7) within [3, 9), the order is 7, 4, 8, 3.
  for (size_t d = 1;; ++d) {
    const bool below = around.last - 1 + d < within.last;
    const bool above = around.first >= within.first + d;
    if (!below && !above) return;
    if (below && visit(around.last - 1 + d)) return;
    if (above && visit(around.first - d)) return;
  }
}

}  // namespace

PdfViewState pdf_view_moved(const PdfViewState& before, size_t first, size_t last, float scale,
                            PdfClock::time_point now) {
  last = std::max(first, last);
  // An unchanged view keeps its old times; a new `moved` on every frame would put off the
  // neighbouring pages forever.
  if (first == before.first && last == before.last && scale == before.scale) return before;
  PdfViewState after;
  after.first = first;
  after.last = last;
  after.since.reserve(last - first);
  for (size_t i = first; i < last; ++i)
    after.since.push_back(i >= before.first && i < before.last ? in_view_since(before, i) : now);
  after.scale = scale;
  after.scale_since = scale == before.scale ? before.scale_since : now;
  after.moved = now;
  return after;
}

// For a page drawn at 2, images from about 1.8 up to 4 serve. A held scale of 0 means there is no
// image.
bool pdf_scale_serves(float held, float drawn) { return held > 0.0f && held >= drawn * 0.9f && held <= drawn * 2.0f; }

PdfWantedPages pdf_kept_pages(const PdfViewState& view, const std::vector<PdfPageSize>& sizes, size_t margin,
                              double budget) {
  const size_t count = sizes.size();
  if (count == 0) return {};
  const PdfWantedPages shown = in_view(view, count);
  double pixels = 0;
  for (size_t i = shown.first; i < shown.last; ++i) pixels += page_pixels(sizes[i], view.scale);
  PdfWantedPages kept = shown;
  // The comparison keeps the unsigned subtraction from wrapping near the first page.
  const PdfWantedPages within{shown.first > margin ? shown.first - margin : 0, std::min(count, shown.last + margin)};
  bool below_open = true, above_open = true;
  nearest_first(shown, within, [&](size_t page) {
    bool& open = page >= shown.last ? below_open : above_open;
    // A closed side is skipped while the other may still grow; returning true ends the walk once
    // both are closed.
    if (!open) return !below_open && !above_open;
    const double more = page_pixels(sizes[page], view.scale);
    if (pixels + more > budget) {
      open = false;  // the kept pages stay one run: nothing beyond a page that does not fit
      return !below_open && !above_open;
    }
    pixels += more;
    if (page >= shown.last) kept.last = page + 1;
    else kept.first = page;
    return false;
  });
  return kept;
}

PdfPagePlan pdf_plan_next(const PdfViewState& view, const std::vector<PdfPageSize>& sizes,
                          const std::vector<float>& held, const std::vector<bool>& asked, size_t margin,
                          double budget, PdfClock::time_point now, std::chrono::milliseconds settle) {
  const size_t count = std::min({sizes.size(), held.size(), asked.size()});
  if (count == 0) return {};
  PdfPagePlan plan;
  auto wake_at = [&](PdfClock::time_point t) { plan.wake = plan.wake ? std::min(*plan.wake, t) : t; };
  auto missing = [&](size_t page) {
    return !asked[page] && !pdf_scale_serves(held[page], view.scale);
  };
  const PdfWantedPages shown = in_view(view, count);
  bool waiting = false;
  for (size_t i = shown.first; i < shown.last; ++i) {
    if (!missing(i)) continue;
    // A first image once the page has stayed in view; a sharper or lighter one once the zoom
    // has stayed put too.
    PdfClock::time_point due = in_view_since(view, i) + settle;
    // A page that already has an image waits for both times, so a zoom in progress does not
    // trigger a render at each step.
    if (held[i] > 0.0f) due = std::max(due, view.scale_since + settle);
    if (now >= due) return PdfPagePlan{i, std::nullopt};
    wake_at(due);
    waiting = true;
  }
  // Pages in view that are still settling hold back the neighbours; the plan carries the earliest
  // time one of them falls due.
  if (waiting) return plan;
  if (now < view.moved + settle) {
    wake_at(view.moved + settle);
    return plan;
  }
  std::optional<size_t> next;
  nearest_first(shown, pdf_kept_pages(view, sizes, margin, budget), [&](size_t page) {
    if (missing(page)) next = page;
    return next.has_value();
  });
  plan.page = next;
  return plan;
}

PdfPageWindow::PdfPageWindow(size_t margin, double budget, std::chrono::milliseconds settle)
    : margin_(margin), budget_(budget), settle_(settle) {
  // Non-blocking ends matter on both sides: notify() must not stall the interface on a full pipe,
  // and drain_wake() ends when a read finds the pipe empty.
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
  view_.moved = view_.scale_since = PdfClock::now();
}

PdfPageWindow::~PdfPageWindow() {
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

void PdfPageWindow::notify() {
  if (wake_[1] < 0) return;
  const char one = 1;
  // A full pipe already says that something changed.
  while (::write(wake_[1], &one, 1) < 0 && errno == EINTR) {
  }
}

void PdfPageWindow::drain_wake() {
  if (wake_[0] < 0) return;
  char buf[64];
  while (true) {
    const ssize_t n = ::read(wake_[0], buf, sizeof buf);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

// The caller holds mutex_. Needed after each change of view_ or sizes_, since keeps() and
// arrived() read the stored range.
void PdfPageWindow::update_kept() { kept_ = pdf_kept_pages(view_, sizes_, margin_, budget_); }

void PdfPageWindow::show(size_t first, size_t last, float scale, PdfClock::time_point now) {
  {
    // The lock ends with this block, so the pipe is written without holding the mutex.
    std::lock_guard lock(mutex_);
    if (shown_ && first == view_.first && std::max(first, last) == view_.last && scale == view_.scale) return;
    // The pages a document opens on are not passed by a scroll: they are due at once.
    view_ = pdf_view_moved(view_, first, last, scale, shown_ ? now : now - settle_);
    shown_ = true;
    update_kept();
  }
  notify();
}

bool PdfPageWindow::keeps(size_t page) const {
  std::lock_guard lock(mutex_);
  return kept_.contains(page);
}

void PdfPageWindow::dropped(size_t page) {
  {
    std::lock_guard lock(mutex_);
    // Without a recorded image nothing changes, so the render thread is not woken.
    if (page >= held_.size() || held_[page] == 0.0f) return;
    held_[page] = 0.0f;
  }
  notify();
}

void PdfPageWindow::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  notify();
}

bool PdfPageWindow::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void PdfPageWindow::set_pages(std::vector<PdfPageSize> sizes) {
  std::lock_guard lock(mutex_);
  sizes_ = std::move(sizes);
  // Both vectors are reset to the length of sizes_, because the planner indexes them by the same
  // page number.
  held_.assign(sizes_.size(), 0.0f);
  asked_.assign(sizes_.size(), false);
  // show() may have run while sizes_ was still empty, which left the kept range empty.
  update_kept();
}

std::optional<PdfPageAsk> PdfPageWindow::take_next(PdfClock::time_point now,
                                                   std::optional<PdfClock::time_point>& wake) {
  std::lock_guard lock(mutex_);
  wake.reset();
  // Nothing before the interface has said what it shows (a document opened in a tab behind).
  if (closed_ || !shown_) return std::nullopt;
  PdfPagePlan plan = pdf_plan_next(view_, sizes_, held_, asked_, margin_, budget_, now, settle_);
  wake = plan.wake;
  if (!plan.page) return std::nullopt;
  // Marked under the same lock as the planning, so the next call picks a different page.
  asked_[*plan.page] = true;
  return PdfPageAsk{*plan.page, view_.scale};
}

bool PdfPageWindow::arrived(size_t page, float scale) {
  std::lock_guard lock(mutex_);
  if (page >= held_.size()) return false;
  // Cleared before the kept test, so a page that scrolled away can be asked for again when it
  // returns.
  asked_[page] = false;
  if (!kept_.contains(page)) return false;
  held_[page] = scale;
  return true;
}

void PdfPageWindow::cancelled(size_t page) {
  std::lock_guard lock(mutex_);
  // held_ stays as it is: an earlier image of the page, at another scale, still counts.
  if (page < asked_.size()) asked_[page] = false;
}

size_t PdfPageWindow::resident_count() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  // A page with an image and a new render on its way counts once.
  for (size_t i = 0; i < held_.size(); ++i) n += held_[i] > 0.0f || asked_[i];
  return n;
}

size_t PdfPageWindow::page_count() const {
  std::lock_guard lock(mutex_);
  return sizes_.size();
}

PdfWantedPages PdfPageWindow::kept() const {
  std::lock_guard lock(mutex_);
  return kept_;
}

}  // namespace tarn
