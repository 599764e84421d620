// Which pages of a long PDF hold an image: those in view and `margin` pages on either side.
// The interface says what is in view and drops the images that fall outside; the render
// thread asks for the next missing page nearest the view. So a document of any length keeps
// at most (visible + 2 × margin) page images, however far it is scrolled. Any thread.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace tarn {

inline constexpr size_t PDF_PAGE_MARGIN = 4;

// The pages [first, last) widened by `margin` on each side, within [0, count).
struct PdfWantedPages {
  size_t first = 0;
  size_t last = 0;
  bool contains(size_t page) const { return page >= first && page < last; }
  friend bool operator==(const PdfWantedPages&, const PdfWantedPages&) = default;
};
PdfWantedPages pdf_wanted_pages(size_t first_visible, size_t last_visible, size_t margin, size_t count);

// The missing page of `wanted` nearest to `anchor` (the first visible page), the later one on a
// tie, so the page in view comes first and reading onwards comes next; none when all are there.
std::optional<size_t> pdf_nearest_missing(const PdfWantedPages& wanted, size_t anchor,
                                          const std::vector<bool>& resident);

class PdfPageWindow {
 public:
  PdfPageWindow(size_t page_count, size_t margin = PDF_PAGE_MARGIN);

  // Interface: the pages now in view. Wakes the render thread.
  void show(size_t first_visible, size_t last_visible);
  // Interface: whether a page should keep its image; a page that should not is dropped and
  // reported with dropped(), so it is rendered again when it comes back near the view.
  bool keeps(size_t page) const;
  void dropped(size_t page);
  // Interface: the document is gone; the render thread ends at its next question.
  void close();

  // Render thread: the next page to render, counted as resident from now on. Waits up to
  // `idle` while nothing is missing; none then, or once closed.
  std::optional<size_t> next(std::chrono::milliseconds idle);
  bool closed() const;

  size_t resident_count() const;
  // The pages wanted now: those in view and the margin around them.
  PdfWantedPages wanted() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> resident_;
  PdfWantedPages wanted_;
  size_t anchor_ = 0;
  size_t margin_;
  size_t resident_count_ = 0;
  bool closed_ = false;
};

}  // namespace tarn
