// The page-number field of the PDF page bar: what a committed entry asks for. Pure.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace tarn {

// The 0-based page that `text` names among `page_count` pages: surrounding white space
// (Unicode's) is ignored, then an optional "+" and decimal digits only; none when the text
// is anything else, overflows, or names no page (0 or past the last).
std::optional<size_t> parse_page_input(std::string_view text, size_t page_count);

}  // namespace tarn
