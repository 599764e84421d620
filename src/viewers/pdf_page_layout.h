// Where the PDF pages sit in their scrolling column at a zoom, and which of them a scroll
// position shows. Pure; the page list draws from it (viewers/pdf_page_list_view.h).
#pragma once
#include <cstddef>
#include <vector>

#include "document/document.h"

namespace tarn {

// Empty space below every page (the last one too); the page list adds the toolkit's spacing
// between items to it.
inline constexpr float PDF_PAGE_GAP = 14.0f;

// A page's slot: its size × zoom, at least one point each way.
float pdf_slot_width(const PdfPage& page, float zoom);
float pdf_slot_height(const PdfPage& page, float zoom);

PdfColumn pdf_column(const std::vector<PdfPage>& pages, float zoom, float gap = PDF_PAGE_GAP);
// The column of `pages` at `zoom` and `gap`: `kept` when it was laid out for them, else laid out
// again into it.
const PdfColumn& pdf_column_kept(PdfColumn& kept, const std::vector<PdfPage>& pages, float zoom, float gap);

// A slot's left edge in a column `column_w` wide: centred, or at the left when wider.
float pdf_slot_left(float slot_w, float column_w);

// The scroll offsets, from the column's origin, that put the centre of page `index` at the
// centre of a view of `view_w` x `view_h` points, for slots centred in a column `column_w`
// wide. Not clamped: the scroll area keeps them within its range.
struct PdfScroll {
  float x = 0.0f;
  float y = 0.0f;
};
PdfScroll pdf_centre_scroll(const PdfColumn& column, const std::vector<PdfPage>& pages, size_t index, float zoom,
                            float column_w, float view_w, float view_h);

// Pages [first, last) that overlap the view from `top` down `view_height` points; empty
// (first == last) when nothing does.
struct PdfPageRange {
  size_t first = 0;
  size_t last = 0;
  friend bool operator==(const PdfPageRange&, const PdfPageRange&) = default;
};
PdfPageRange pdf_visible_pages(const PdfColumn& column, const std::vector<PdfPage>& pages, float zoom, float top,
                               float view_height);

}  // namespace tarn
