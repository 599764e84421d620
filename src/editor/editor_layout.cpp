#include "editor/editor_layout.h"

#include <algorithm>
#include <tuple>

#include "core/char_width.h"
#include "core/utf8.h"

namespace tarn {
namespace {

constexpr size_t CHECKPOINT_LINE = 4096;   // unwrapped lines longer than this get checkpoints
constexpr size_t CHECKPOINT_STEP = 1024;   // bytes between checkpoints

bool is_blank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

}  // namespace

char32_t decode_at(std::string_view text, size_t pos, size_t* len) {
  unsigned char b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) {
    *len = 1;
    return b;
  }
  char32_t cp = decode_utf8(text, pos, len);
  if (*len == 0) *len = 1;
  return cp;
}

uint32_t char_cells(char32_t cp, uint64_t col, uint32_t tab_size) {
  if (cp < 0x80) {
    if (cp == '\t') {
      uint32_t tab = std::max<uint32_t>(tab_size, 1);
      return tab - static_cast<uint32_t>(col % tab);
    }
    return 1;
  }
  if (cp < 0xA0) return 1;  // C1 controls, drawn as a replacement mark
  return char_columns(cp);
}

char32_t visible_char(char32_t cp) {
  if (cp == '\t') return ' ';
  if (cp < 0x20) return 0x2400 + cp;  // Control Pictures
  if (cp == 0x7F) return 0x2421;
  if (cp >= 0x80 && cp < 0xA0) return 0xFFFD;
  return cp;
}

LineLayout layout_line(std::string_view line, const LayoutParams& params) {
  LineLayout out;
  const uint32_t tab = std::max<uint32_t>(params.tab_size, 1);
  const size_t n = line.size();
  if (params.wrap_cells == 0) {
    bool checkpoints = n > CHECKPOINT_LINE;
    uint64_t col = 0;
    size_t pos = 0, next_mark = CHECKPOINT_STEP;
    while (pos < n) {
      if (checkpoints && pos >= next_mark) {
        out.checkpoints.emplace_back(pos, col);
        next_mark = pos + CHECKPOINT_STEP;
      }
      size_t len = 0;
      char32_t cp = decode_at(line, pos, &len);
      col += char_cells(cp, col, tab);
      pos += len;
    }
    out.row_cells[0] = col;
    out.width_cells = col;
    return out;
  }

  const uint64_t wrap = params.wrap_cells;
  size_t row_start = 0, pos = 0;
  size_t break_pos = 0;     // a row may start here (just after a blank); 0 = none yet
  uint64_t break_col = 0;   // the row's width when cut at break_pos
  uint64_t col = 0;
  auto end_row = [&](size_t next_start, uint64_t width) {
    out.row_cells.back() = width;
    out.width_cells = std::max(out.width_cells, width);
    out.row_starts.push_back(next_start);
    out.row_cells.push_back(0);
    row_start = pos = next_start;
    col = 0;
    break_pos = 0;
  };
  while (pos < n) {
    size_t len = 0;
    char32_t cp = decode_at(line, pos, &len);
    uint32_t w = char_cells(cp, col, tab);
    if (col > 0 && col + w > wrap) {
      if (is_blank(cp)) {
        // A blank that does not fit hangs at the row's end; the next row starts after it.
        pos += len;
        uint64_t width = col + w;
        if (pos >= n) {
          col = width;
          break;
        }
        end_row(pos, width);
        continue;
      }
      if (break_pos > row_start) end_row(break_pos, break_col);
      else end_row(pos, col);
      continue;
    }
    col += w;
    pos += len;
    if (is_blank(cp)) {
      break_pos = pos;
      break_col = col;
    }
  }
  out.row_cells.back() = col;
  out.width_cells = std::max(out.width_cells, col);
  return out;
}

std::pair<size_t, size_t> row_bytes(std::string_view line, const LineLayout& layout, size_t row) {
  row = std::min(row, layout.rows() - 1);
  size_t begin = std::min(layout.row_starts[row], line.size());
  size_t end = row + 1 < layout.rows() ? std::min(layout.row_starts[row + 1], line.size()) : line.size();
  return {begin, end};
}

std::pair<size_t, uint64_t> walk_start(const LineLayout& layout, size_t row, uint64_t col) {
  if (row > 0 || layout.checkpoints.empty()) return {layout.row_starts[std::min(row, layout.rows() - 1)], 0};
  auto it = std::upper_bound(layout.checkpoints.begin(), layout.checkpoints.end(), col,
                             [](uint64_t c, const std::pair<size_t, uint64_t>& cp) { return c < cp.second; });
  if (it == layout.checkpoints.begin()) return {0, 0};
  return *(it - 1);
}

RowCol line_position(std::string_view line, const LineLayout& layout, const LayoutParams& params, size_t byte) {
  byte = std::min(byte, line.size());
  auto rit = std::upper_bound(layout.row_starts.begin(), layout.row_starts.end(), byte);
  size_t row = static_cast<size_t>(rit - layout.row_starts.begin());
  row = row == 0 ? 0 : row - 1;
  size_t pos = layout.row_starts[row];
  uint64_t col = 0;
  if (row == 0 && !layout.checkpoints.empty()) {
    auto it = std::upper_bound(layout.checkpoints.begin(), layout.checkpoints.end(), byte,
                               [](size_t b, const std::pair<size_t, uint64_t>& cp) { return b < cp.first; });
    if (it != layout.checkpoints.begin()) std::tie(pos, col) = *(it - 1);
  }
  while (pos < byte) {
    size_t len = 0;
    char32_t cp = decode_at(line, pos, &len);
    col += char_cells(cp, col, params.tab_size);
    pos += len;
  }
  return {row, col};
}

size_t line_byte_at(std::string_view line, const LineLayout& layout, const LayoutParams& params, size_t row,
                    double col) {
  row = std::min(row, layout.rows() - 1);
  auto [begin, end] = row_bytes(line, layout, row);
  if (col <= 0) return begin;
  auto [pos, c] = walk_start(layout, row, static_cast<uint64_t>(col));
  if (pos < begin) pos = begin, c = 0;
  while (pos < end) {
    size_t len = 0;
    char32_t cp = decode_at(line, pos, &len);
    uint32_t w = char_cells(cp, c, params.tab_size);
    if (w > 0 && col < static_cast<double>(c) + w / 2.0) return pos;
    c += w;
    pos += len;
  }
  if (row + 1 < layout.rows() && end > begin) {
    // Past a wrapped row: before its last character, which is where the row ends visibly.
    size_t last = end;
    do {
      --last;
    } while (last > begin && (static_cast<unsigned char>(line[last]) & 0xC0) == 0x80);
    return last;
  }
  return end;
}

}  // namespace tarn
