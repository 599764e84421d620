#include "search/search_hit.h"

#include <algorithm>

#include "core/utf8.h"
#include "core/white_space.h"

namespace tarn {

SearchMatch LineHits::hit(const std::shared_ptr<const SearchFile>& file, size_t line_number, size_t column,
                          size_t length) {
  if (line_.size() <= SEARCH_SHARED_LINE_BYTES) {
    if (!shared_) shared_ = std::make_shared<const std::string>(line_);
    return SearchMatch{file, shared_, line_number, column, length};
  }
  // Trimmed once per line: a line of white space with a hit on every character stays linear.
  if (!trimmed_) {
    const size_t lead = white_space_prefix(line_);
    trimmed_.emplace(lead, lead + trim_end(line_.substr(lead)).size());
  }
  const auto [lead, end] = *trimmed_;
  // The row cuts at most SEARCH_ROW_WIDTH / 4 before the hit and SEARCH_ROW_WIDTH from there;
  // the piece holds more than that, so the row reads as it would from the whole line.
  const size_t at = std::clamp(column, lead, end);
  const size_t from = floor_char_boundary(line_, at - lead > SEARCH_ROW_WIDTH ? at - SEARCH_ROW_WIDTH : lead);
  const size_t to = floor_char_boundary(line_, std::min(end, at + 2 * SEARCH_ROW_WIDTH));
  SearchMatch m{file, std::make_shared<const std::string>(line_.substr(from, to - from)), line_number, column, length};
  m.piece_start = from;
  m.cut_before = from > lead;
  m.cut_after = to < end;
  return m;
}

std::string search_row_text(const SearchMatch& match, size_t width) {
  const std::string_view text = match.line_text();
  // What the row may show, and where it begins in the whole line: a piece is already trimmed.
  const bool piece = match.piece_start > 0 || match.cut_before || match.cut_after;
  const std::string_view shown = piece ? text : trim(text);
  const size_t shown_start = piece ? match.piece_start : white_space_prefix(text);
  const bool more_before = match.cut_before, more_after = match.cut_after;
  if (!more_before && !more_after && shown.size() <= width) return std::string(shown);
  // A window around the hit.
  const size_t hit = match.column > shown_start ? std::min(match.column - shown_start, shown.size()) : 0;
  size_t from = hit > width / 4 ? hit - width / 4 : 0;
  from = floor_char_boundary(shown, from);
  const size_t to = floor_char_boundary(shown, std::min(shown.size(), from + width));
  std::string out;
  if (from > 0 || more_before) out += "\u2026";
  out.append(shown.substr(from, to - from));
  if (to < shown.size() || more_after) out += "\u2026";
  return out;
}

}  // namespace tarn
