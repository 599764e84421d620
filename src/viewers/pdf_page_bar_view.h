// The PDF view's bar: page navigation, the page-number field, and the zoom controls with the
// page count and the rendering progress while pages are missing. Main thread, inside a frame.
#pragma once
#include <cstddef>
#include <optional>

#include "document/document.h"

namespace tarn {

// Sets `view.current_page`, `view.page_input` and `scroll_to` from the navigation; the zoom
// controls change `view.zoom`.
void pdf_page_bar(PdfView& view, std::optional<size_t>& scroll_to, size_t page_count, float zoom);

}  // namespace tarn
