// Visual layout of one line of text in whole cells of the monospace grid: tabs expanded to the
// next tab stop, wide characters (CJK, emoji) two cells, combining marks and format
// characters none, control characters one (drawn as their Control Pictures). With word wrap a
// line breaks into rows after blanks (a word longer than a row is cut); without it a line is
// one row. Hit-testing both ways: byte offset <-> (row, column). Integer cells only, so
// nothing drifts however far the text scrolls. No ImGui here.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarn {

struct LayoutParams {
  uint32_t wrap_cells = 0;  // row width in cells; 0 for no wrap
  uint32_t tab_size = 4;
  friend bool operator==(const LayoutParams&, const LayoutParams&) = default;
};

// Cells a character takes at column `col` (a tab reaches the next tab stop).
uint32_t char_cells(char32_t cp, uint64_t col, uint32_t tab_size);
// The code point that stands for `cp` on screen (control characters become visible).
char32_t visible_char(char32_t cp);

// Zero-width characters drawn on one cell at most: more marks stacked on one letter add
// nothing a reader can see, and a line of a letter with a million marks must draw in bounded
// time.
inline constexpr size_t MAX_MARKS_PER_CELL = 32;

struct LineLayout {
  std::vector<size_t> row_starts{0};  // byte offset in the line where each row starts
  std::vector<uint64_t> row_cells{0}; // width of each row in cells
  // For long lines: (byte, column in its row) about every 1 KiB, and where a long run of
  // zero-width characters ends; sorted by byte. A column or a byte of any row is found from the
  // nearest of these, so nothing walks a row from its start.
  std::vector<std::pair<size_t, uint64_t>> checkpoints;
  uint64_t width_cells = 0;  // the widest row
  size_t rows() const { return row_starts.size(); }
};

LineLayout layout_line(std::string_view line, const LayoutParams& params);

// Row and column of byte offset `byte` of the line (a row's first byte belongs to that row).
struct RowCol {
  size_t row = 0;
  uint64_t col = 0;
  friend bool operator==(const RowCol&, const RowCol&) = default;
};
RowCol line_position(std::string_view line, const LineLayout& layout, const LayoutParams& params, size_t byte);

// The character boundary nearest to column `col` of row `row` (clamped to the row). Past the
// end of a wrapped row it gives the position before the row's last character, so the caret
// stays on the row that was clicked.
size_t line_byte_at(std::string_view line, const LineLayout& layout, const LayoutParams& params, size_t row,
                    double col);

// The byte range of a row inside the line.
std::pair<size_t, size_t> row_bytes(std::string_view line, const LineLayout& layout, size_t row);

// One character of a row as drawn.
struct CellGlyph {
  size_t byte = 0;   // offset in the line
  size_t len = 0;    // bytes
  char32_t cp = 0;   // the character itself
  uint64_t col = 0;  // first cell
  uint32_t cells = 0;
};
// Calls fn(const CellGlyph&) for every character of row `row` whose cells reach into
// [col_begin, col_end), in order; of zero-width characters on one column only the first
// MAX_MARKS_PER_CELL. The walk costs about the columns asked for, whatever the row holds.
template <class Fn>
void for_each_glyph(std::string_view line, const LineLayout& layout, const LayoutParams& params, size_t row,
                    uint64_t col_begin, uint64_t col_end, Fn&& fn);

// ---- internals shared with the template ------------------------------------------------------------
// Where to start walking row `row` to reach column `col`: a byte offset before every character
// that reaches into column `col` or later, and its column.
std::pair<size_t, uint64_t> walk_start(const LineLayout& layout, size_t row, uint64_t col);
// Past a run of zero-width characters at column `col` from byte `pos` of row `row`: the furthest
// byte known to lie in that run (at most a checkpoint's spacing before its end), or `pos`.
size_t skip_zero_width(const LineLayout& layout, size_t row, size_t pos, uint64_t col);
char32_t decode_at(std::string_view text, size_t pos, size_t* len);

template <class Fn>
void for_each_glyph(std::string_view line, const LineLayout& layout, const LayoutParams& params, size_t row,
                    uint64_t col_begin, uint64_t col_end, Fn&& fn) {
  auto [begin, end] = row_bytes(line, layout, row);
  auto [pos, col] = walk_start(layout, row, col_begin);
  if (pos < begin) pos = begin, col = 0;
  size_t marks = 0;      // zero-width characters seen on this column so far
  bool skipped = false;  // the rest of this column's run was jumped over once already
  while (pos < end && col < col_end) {
    size_t len = 0;
    char32_t cp = decode_at(line, pos, &len);
    uint32_t w = char_cells(cp, col, params.tab_size);
    if (w > 0) {
      marks = 0;
      skipped = false;
      if (col + w > col_begin) fn(CellGlyph{pos, len, cp, col, w});
    } else if (marks < MAX_MARKS_PER_CELL) {
      ++marks;
      if (col >= col_begin) fn(CellGlyph{pos, len, cp, col, w});
    } else if (!skipped) {
      skipped = true;
      pos = std::max(pos, skip_zero_width(layout, row, pos, col));
      continue;
    }
    col += w;
    pos += len;
  }
}

}  // namespace tarn
