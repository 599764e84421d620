// The PDF pages top to bottom in the current scroll area, at their size × zoom. Only visible
// pages are laid out and drawn (the column is reserved in one piece, so a long document costs
// no widget per page); a pending page shows a placeholder. Main thread, inside a frame.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "document/document.h"
#include "viewers/pdf_page_layout.h"

namespace tarn {

// Asks the scroll area to centre page `scroll_to` when set (and clears it), then sets
// `current_page` to the lowest page at least partly in view (kept when none is). `column` keeps
// the pages' layout between frames. Returns the pages in view.
PdfPageRange pdf_page_list(const std::vector<PdfPage>& pages, PdfColumn& column, size_t& current_page, float zoom,
                           std::optional<size_t>& scroll_to);

}  // namespace tarn
