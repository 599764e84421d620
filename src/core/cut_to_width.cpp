/*
 * Collects the offsets where a cut may fall, then halves that list to find the longest start that
 * fits.
 */
#include "core/cut_to_width.h"

#include <vector>

#include "core/char_width.h"
#include "core/utf8.h"

namespace tarn {

std::string cut_to_width(std::string_view text, float width, const std::function<float(std::string_view)>& measure) {
  if (text.empty() || measure(text) <= width) return std::string(text);
  std::vector<size_t> cuts;
  for (size_t pos = 0; pos < text.size();) {
    size_t len = 0;
    const char32_t cp = decode_utf8(text, pos, &len);
    // Offset 0 goes in even for a leading mark, so cuts.size() - 1 cannot wrap.
    if (pos == 0 || char_columns(cp) != 0) cuts.push_back(pos);
    pos += len;
  }
  auto cut_at = [&](size_t end) {
    std::string out(text.substr(0, end));
    out += "\u2026";
    return out;
  };
  // The widths grow with the length: the last cut that still fits, found by halving.
  size_t lo = 0, hi = cuts.size() - 1;
  while (lo < hi) {
    // Rounded up so that lo = mid advances: lo 0 and hi 1 give mid 1.
    const size_t mid = (lo + hi + 1) / 2;
    if (measure(cut_at(cuts[mid])) <= width) lo = mid;
    else hi = mid - 1;
  }
  // cuts[0] is never measured, so a lone "…" may exceed width.
  return cut_at(cuts[lo]);
}

}  // namespace tarn
