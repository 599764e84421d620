/*
 * Turns typed line and column text into a byte offset by walking line feeds first, then
 * characters. Zero for either number acts as 1, because neither loop then runs.
 */
#include "tabs/goto_line.h"

#include "core/utf8.h"
#include "core/decimal.h"
#include "core/white_space.h"

namespace tarn {

size_t go_to_line_offset(std::string_view input, std::string_view text) {
  const std::string_view trimmed = trim(input);
  const size_t colon = trimmed.find(':');
  const std::string_view line_piece = trim(trimmed.substr(0, colon));
  uint64_t col = 1;
  if (colon != std::string_view::npos) {
    const std::string_view rest = trimmed.substr(colon + 1);
    col = parse_decimal(trim(rest.substr(0, rest.find(':')))).value_or(1);
  }
  const uint64_t line = parse_decimal(line_piece).value_or(1);

  // The start of the line: just after its (line - 1)-th line feed.
  size_t pos = 0;
  for (uint64_t feeds = 1; feeds < line; ++feeds) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) return text.size();
    pos = nl + 1;
  }
  // Column 3 takes two steps. A column past the end stops at the line feed or the end of the text.
  for (uint64_t step = 1; step < col && pos < text.size() && text[pos] != '\n'; ++step) pos = next_char(text, pos);
  return pos;
}

}  // namespace tarn
