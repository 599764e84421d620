#include "viewers/pdf_page_input.h"

#include <limits>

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
    if (n > (most - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  if (n < 1 || n > page_count) return std::nullopt;
  return n - 1;
}

}  // namespace tarn
