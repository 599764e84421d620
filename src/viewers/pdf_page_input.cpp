/*
 * Turns typed text or a button into a 0-based page index and applies the move to the view. Parsing
 * and target selection return no value when there is nowhere to go, and callers then leave the
 * view alone. A move sets the current page together with the scroll request.
 */
#include "viewers/pdf_page_input.h"

#include <limits>
#include <string>

#include "core/white_space.h"

namespace tarn {

std::optional<size_t> parse_page_input(std::string_view text, size_t page_count) {
  text = trim(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  size_t n = 0;
  constexpr size_t most = std::numeric_limits<size_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    size_t digit = static_cast<size_t>(c - '0');
    // Tests before multiplying, since unsigned overflow would wrap silently. With a limit of 255
    // and digit 6, n may be at most (255 - 6) / 10 = 24, so 256 is refused.
    if (n > (most - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  if (n < 1 || n > page_count) return std::nullopt;
  return n - 1;
}

std::optional<size_t> pdf_button_target(PdfPageButton button, size_t current_page, size_t page_count) {
  switch (button) {
    case PdfPageButton::First: return current_page != 0 ? std::optional<size_t>(0) : std::nullopt;
    case PdfPageButton::Previous: return current_page > 0 ? std::optional<size_t>(current_page - 1) : std::nullopt;
    case PdfPageButton::Next:
      // Adding to the index avoids page_count - 1, which would wrap for an empty document.
      return current_page + 1 < page_count ? std::optional<size_t>(current_page + 1) : std::nullopt;
    case PdfPageButton::Last:
      return current_page + 1 < page_count ? std::optional<size_t>(page_count - 1) : std::nullopt;
  }
  return std::nullopt;
}

void pdf_go_to_page(PdfView& view, std::optional<size_t>& scroll_to, size_t page) {
  view.current_page = page;
  view.page_input = std::to_string(page + 1);
  scroll_to = page;
}

void pdf_commit_page_input(PdfView& view, std::optional<size_t>& scroll_to) {
  if (auto page = parse_page_input(view.page_input, view.pages.size())) {
    view.current_page = *page;
    scroll_to = *page;
  }
}

}  // namespace tarn
