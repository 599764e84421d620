/*
 * Computes page positions in a vertical column and answers scroll and visibility questions from
 * them. pdf_column stacks the slots and records the zoom and gap used, which pdf_column_kept
 * compares to decide whether the stored layout still fits. The other functions combine the stored
 * tops with slot sizes, so they need the zoom the column was built with.
 */
#include "viewers/pdf_page_layout.h"

#include <algorithm>

namespace tarn {

float pdf_slot_width(const PdfPage& page, float zoom) { return std::max(1.0f, page.width * zoom); }
float pdf_slot_height(const PdfPage& page, float zoom) { return std::max(1.0f, page.height * zoom); }

PdfColumn pdf_column(const std::vector<PdfPage>& pages, float zoom, float gap) {
  PdfColumn column;
  column.tops.reserve(pages.size());
  float y = 0.0f;
  for (size_t i = 0; i < pages.size(); ++i) {
    column.tops.push_back(y);
    y += pdf_slot_height(pages[i], zoom) + gap;
    column.width = std::max(column.width, pdf_slot_width(pages[i], zoom));
  }
  column.height = y;
  column.zoom = zoom;
  column.gap = gap;
  return column;
}

const PdfColumn& pdf_column_kept(PdfColumn& kept, const std::vector<PdfPage>& pages, float zoom, float gap) {
  // The key is zoom, gap and page count; page sizes are not compared.
  if (kept.zoom != zoom || kept.gap != gap || kept.tops.size() != pages.size()) kept = pdf_column(pages, zoom, gap);
  return kept;
}

PdfScroll pdf_centre_scroll(const PdfColumn& column, const std::vector<PdfPage>& pages, size_t index, float zoom,
                            float column_w, float view_w, float view_h) {
  if (index >= column.tops.size() || index >= pages.size()) return {};
  const float w = pdf_slot_width(pages[index], zoom), h = pdf_slot_height(pages[index], zoom);
  const float left = pdf_slot_left(w, column_w);
  // A 500-point slot in an 800-point column starts at 150 and has its centre at 400; a 600-point
  // view then scrolls to x = 100.
  return PdfScroll{left + w / 2.0f - view_w / 2.0f, column.tops[index] + h / 2.0f - view_h / 2.0f};
}

float pdf_slot_left(float slot_w, float column_w) { return std::max(0.0f, (column_w - slot_w) / 2.0f); }

PdfPageRange pdf_visible_pages(const PdfColumn& column, const std::vector<PdfPage>& pages, float zoom, float top,
                               float view_height) {
  const size_t count = std::min(column.tops.size(), pages.size());
  const float bottom = top + view_height;
  // The first page whose bottom lies below the view's top; tops grow, and so do bottoms.
  size_t lo = 0, hi = count;
  // With 100-point slots and a gap of 10, tops are 0, 110 and 220. A view from 105 to 225 skips
  // page 0, whose bottom is 100, and yields [1, 3).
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
