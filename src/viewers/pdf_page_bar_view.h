// The PDF view's bar: page navigation, the page-number field, the zoom controls with the page
// count, and the rendering progress while pages are missing. Main thread, inside a frame.
#pragma once
#include <cstddef>
#include <optional>

#include "document/document.h"

namespace tarn {

// Sets `view.current_page`, `view.page_input` and `scroll_to` from the navigation; the zoom
// controls change `view.zoom`.
void pdf_page_bar(PdfView& view, std::optional<size_t>& scroll_to, size_t page_count, float zoom);

// The page a typed page number asks for (1-based text, 0-based result, clamped to the pages);
// none when the text is not a number.
std::optional<size_t> parse_page_input(const std::string& text, size_t page_count);

}  // namespace tarn
