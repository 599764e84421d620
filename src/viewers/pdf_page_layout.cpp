#include "viewers/pdf_page_layout.h"

#include <algorithm>

namespace tarn {

float pdf_slot_width(const PdfPage& page, float zoom) { return std::max(1.0f, page.width * zoom); }
float pdf_slot_height(const PdfPage& page, float zoom) { return std::max(1.0f, page.height * zoom); }

PdfColumn pdf_column(const std::vector<PdfPage>& pages, float zoom) {
  PdfColumn column;
  column.tops.reserve(pages.size());
  float y = 0.0f;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) y += PDF_PAGE_GAP;
    column.tops.push_back(y);
    y += pdf_slot_height(pages[i], zoom);
    column.width = std::max(column.width, pdf_slot_width(pages[i], zoom));
  }
  column.height = y;
  return column;
}

PdfPageRange pdf_visible_pages(const PdfColumn& column, const std::vector<PdfPage>& pages, float zoom, float top,
                               float view_height) {
  const size_t count = std::min(column.tops.size(), pages.size());
  const float bottom = top + view_height;
  // The first page whose bottom lies below the view's top; tops grow, and so do bottoms.
  size_t lo = 0, hi = count;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (column.tops[mid] + pdf_slot_height(pages[mid], zoom) <= top) lo = mid + 1;
    else hi = mid;
  }
  size_t last = lo;
  while (last < count && column.tops[last] < bottom) ++last;
  return PdfPageRange{lo, std::max(lo, last)};
}

}  // namespace tarn
