#include "viewers/pdf_page_window.h"

#include <algorithm>

namespace tarn {

PdfWantedPages pdf_wanted_pages(size_t first_visible, size_t last_visible, size_t margin, size_t count) {
  size_t first = std::min(first_visible, count);
  size_t last = std::min(std::max(last_visible, first + 1), count);
  first = first > margin ? first - margin : 0;
  last = std::min(count, last + margin);
  if (first > last) first = last;
  return PdfWantedPages{first, last};
}

std::optional<size_t> pdf_nearest_missing(const PdfWantedPages& wanted, size_t anchor,
                                          const std::vector<bool>& resident) {
  const size_t last = std::min(wanted.last, resident.size());
  if (wanted.first >= last) return std::nullopt;
  anchor = std::clamp(anchor, wanted.first, last - 1);
  for (size_t d = 0; anchor + d < last || anchor >= wanted.first + d; ++d) {
    if (anchor + d < last && !resident[anchor + d]) return anchor + d;
    if (d > 0 && anchor >= wanted.first + d && !resident[anchor - d]) return anchor - d;
  }
  return std::nullopt;
}

PdfPageWindow::PdfPageWindow(size_t page_count, size_t margin)
    : resident_(page_count, false), wanted_(pdf_wanted_pages(0, 1, margin, page_count)), margin_(margin) {}

void PdfPageWindow::show(size_t first_visible, size_t last_visible) {
  {
    std::lock_guard lock(mutex_);
    PdfWantedPages wanted = pdf_wanted_pages(first_visible, last_visible, margin_, resident_.size());
    if (wanted == wanted_ && anchor_ == first_visible) return;
    wanted_ = wanted;
    anchor_ = first_visible;
  }
  changed_.notify_all();
}

bool PdfPageWindow::keeps(size_t page) const {
  std::lock_guard lock(mutex_);
  return wanted_.contains(page);
}

void PdfPageWindow::dropped(size_t page) {
  {
    std::lock_guard lock(mutex_);
    if (page >= resident_.size() || !resident_[page]) return;
    resident_[page] = false;
    --resident_count_;
  }
  changed_.notify_all();
}

void PdfPageWindow::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

std::optional<size_t> PdfPageWindow::next(std::chrono::milliseconds idle) {
  std::unique_lock lock(mutex_);
  std::optional<size_t> page;
  changed_.wait_for(lock, idle, [&] {
    if (closed_) return true;
    page = pdf_nearest_missing(wanted_, anchor_, resident_);
    return page.has_value();
  });
  if (closed_ || !page) return std::nullopt;
  resident_[*page] = true;
  ++resident_count_;
  return page;
}

bool PdfPageWindow::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

PdfWantedPages PdfPageWindow::wanted() const {
  std::lock_guard lock(mutex_);
  return wanted_;
}

size_t PdfPageWindow::resident_count() const {
  std::lock_guard lock(mutex_);
  return resident_count_;
}

}  // namespace tarn
