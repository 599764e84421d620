// Where the PDF pages sit in their scrolling column at a zoom, and which of them a scroll
// position shows. Pure; the page list draws from it (viewers/pdf_page_list_view.h).
#pragma once
#include <cstddef>
#include <vector>

#include "document/document.h"

namespace tarn {

inline constexpr float PDF_PAGE_GAP = 12.0f;

struct PdfColumn {
  std::vector<float> tops;  // each page's top, from the column's top, in points
  float height = 0.0f;      // the whole column, gaps included
  float width = 0.0f;       // the widest page
};

// A page's slot: its size × zoom, at least one point each way.
float pdf_slot_width(const PdfPage& page, float zoom);
float pdf_slot_height(const PdfPage& page, float zoom);

PdfColumn pdf_column(const std::vector<PdfPage>& pages, float zoom);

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
