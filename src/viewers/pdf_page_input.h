// The PDF page bar's moves: what a committed page number or a button asks for, and carrying a
// move out on the view. Pure; the bar (viewers/pdf_page_bar_view.h) only draws and asks.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "document/document.h"

namespace tarn {

// The 0-based page that `text` names among `page_count` pages: surrounding white space
// (Unicode's) is ignored, then an optional "+" and decimal digits only; none when the text
// is anything else, overflows, or names no page (0 or past the last).
std::optional<size_t> parse_page_input(std::string_view text, size_t page_count);

enum class PdfPageButton { First, Previous, Next, Last };

// The page a button moves to from `current_page`; none when it cannot move (the first page
// at the start, the last at the end, an empty document).
std::optional<size_t> pdf_button_target(PdfPageButton button, size_t current_page, size_t page_count);

// A button's move: `page` becomes the current page, its number the field's text, and the list
// is asked to bring it into view.
void pdf_go_to_page(PdfView& view, std::optional<size_t>& scroll_to, size_t page);

// A committed field: the page it names becomes current and is brought into view; the field
// keeps the text as typed whatever it names (nothing else happens when it names no page).
void pdf_commit_page_input(PdfView& view, std::optional<size_t>& scroll_to);

}  // namespace tarn
