#include "editor/editor_layout.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "core/char_width.h"
#include "core/utf8.h"

namespace tarn {
namespace {

constexpr size_t CHECKPOINT_LINE = 4096;   // lines longer than this get checkpoints
constexpr size_t CHECKPOINT_STEP = 1024;   // bytes between checkpoints
// A run of zero-width characters at least this long gets a checkpoint where it ends.
constexpr size_t LONG_ZERO_RUN = MAX_MARKS_PER_CELL;

bool is_blank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Cells of the characters of one line in order: the width of a character other than a tab
// depends only on the character, and long lines repeat few of them, so the last one's width is
// kept (the Unicode property look-ups are most of a layout's cost).
class CellMeter {
 public:
  explicit CellMeter(uint32_t tab) : tab_(tab) {}
  uint32_t operator()(char32_t cp, uint64_t col) {
    if (cp < 0x80) return cp == '\t' ? tab_ - static_cast<uint32_t>(col % tab_) : 1;
    if (cp != last_) {
      last_ = cp;
      last_cells_ = char_cells(cp, col, tab_);
    }
    return last_cells_;
  }

 private:
  uint32_t tab_;
  char32_t last_ = 0;
  uint32_t last_cells_ = 1;
};

// Records checkpoints while a line is laid out: one about every CHECKPOINT_STEP bytes, one at
// the first character after a long run of zero-width characters. Called for each character as
// it is placed, with its byte, its column in the row and its width.
class CheckpointWriter {
 public:
  CheckpointWriter(LineLayout& out, bool enabled) : out_(out), enabled_(enabled) {}
  void place(size_t pos, uint64_t col, uint32_t w) {
    if (!enabled_) return;
    const bool ends_run = w > 0 && zero_run_ >= LONG_ZERO_RUN;
    zero_run_ = w == 0 ? zero_run_ + 1 : 0;
    if ((pos >= next_ || ends_run) && (out_.checkpoints.empty() || out_.checkpoints.back().first < pos)) {
      out_.checkpoints.emplace_back(pos, col);
      next_ = pos + CHECKPOINT_STEP;
    }
  }
  // Characters [begin, end), each one cell wide, the first at column `col`.
  void place_cells(size_t begin, size_t end, uint64_t col) {
    if (!enabled_ || begin >= end) return;
    place(begin, col, 1);
    for (size_t p = std::max(next_, begin + 1); p < end; p = next_) {
      out_.checkpoints.emplace_back(p, col + (p - begin));
      next_ = p + CHECKPOINT_STEP;
    }
  }
  // A new row starts at `pos` (the layout may have gone back to a break before what it placed):
  // what was recorded from `pos` on belonged to the row before.
  void new_row(size_t pos) {
    if (!enabled_) return;
    while (!out_.checkpoints.empty() && out_.checkpoints.back().first >= pos) out_.checkpoints.pop_back();
    zero_run_ = 0;
    next_ = pos + CHECKPOINT_STEP;
  }

 private:
  LineLayout& out_;
  bool enabled_;
  size_t zero_run_ = 0;
  size_t next_ = CHECKPOINT_STEP;
};

// The checkpoints of row `row`: an index range.
std::pair<size_t, size_t> row_checkpoints(const LineLayout& layout, size_t row) {
  row = std::min(row, layout.rows() - 1);
  const auto& cps = layout.checkpoints;
  auto by_byte = [](const std::pair<size_t, uint64_t>& cp, size_t b) { return cp.first < b; };
  auto lo = std::lower_bound(cps.begin(), cps.end(), layout.row_starts[row], by_byte);
  auto hi = row + 1 < layout.rows() ? std::lower_bound(lo, cps.end(), layout.row_starts[row + 1], by_byte) : cps.end();
  return {static_cast<size_t>(lo - cps.begin()), static_cast<size_t>(hi - cps.begin())};
}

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
  CellMeter cells(tab);
  CheckpointWriter marks(out, n > CHECKPOINT_LINE);
  if (params.wrap_cells == 0) {
    uint64_t col = 0;
    size_t pos = 0;
    while (pos < n) {
      // A run of printable ASCII: a cell each, nothing to look up.
      size_t run = pos;
      while (run < n && static_cast<unsigned char>(line[run]) - 0x20u < 0x5Fu) ++run;
      if (run > pos) {
        marks.place_cells(pos, run, col);
        col += run - pos;
        pos = run;
        continue;
      }
      size_t len = 0;
      char32_t cp = decode_at(line, pos, &len);
      uint32_t w = cells(cp, col);
      marks.place(pos, col, w);
      col += w;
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
    marks.new_row(next_start);
  };
  while (pos < n) {
    // Printable ASCII that fits in the row: a cell each, the last space the place to break.
    if (col < wrap) {
      const size_t room = static_cast<size_t>(wrap - col);
      size_t run = pos;
      while (run < n && run - pos < room && static_cast<unsigned char>(line[run]) - 0x20u < 0x5Fu) ++run;
      if (run > pos) {
        const void* space = memrchr(line.data() + pos, ' ', run - pos);
        marks.place_cells(pos, run, col);
        if (space) {
          break_pos = static_cast<size_t>(static_cast<const char*>(space) - line.data()) + 1;
          break_col = col + (break_pos - pos);
        }
        col += run - pos;
        pos = run;
        continue;
      }
    }
    size_t len = 1;
    const unsigned char b = static_cast<unsigned char>(line[pos]);
    char32_t cp = b < 0x80 ? b : decode_at(line, pos, &len);
    uint32_t w = cells(cp, col);
    if (col > 0 && col + w > wrap) {
      if (is_blank(cp)) {
        // A blank that does not fit hangs at the row's end; the next row starts after it.
        marks.place(pos, col, w);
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
    marks.place(pos, col, w);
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
  row = std::min(row, layout.rows() - 1);
  const size_t row_start = layout.row_starts[row];
  if (col == 0 || layout.checkpoints.empty()) return {row_start, 0};
  auto [lo, hi] = row_checkpoints(layout, row);
  const auto& cps = layout.checkpoints;
  // The last checkpoint left of column `col`: every character that reaches into `col` starts at
  // it or after it.
  auto it = std::lower_bound(cps.begin() + static_cast<std::ptrdiff_t>(lo), cps.begin() + static_cast<std::ptrdiff_t>(hi),
                             col, [](const std::pair<size_t, uint64_t>& cp, uint64_t c) { return cp.second < c; });
  if (it == cps.begin() + static_cast<std::ptrdiff_t>(lo)) return {row_start, 0};
  return *(it - 1);
}

size_t skip_zero_width(const LineLayout& layout, size_t row, size_t pos, uint64_t col) {
  if (layout.checkpoints.empty()) return pos;
  auto [lo, hi] = row_checkpoints(layout, row);
  const auto& cps = layout.checkpoints;
  // Columns grow with bytes inside a row: the last checkpoint on column `col` past `pos` still
  // lies in the run (nothing between them has a width).
  auto it = std::upper_bound(cps.begin() + static_cast<std::ptrdiff_t>(lo), cps.begin() + static_cast<std::ptrdiff_t>(hi),
                             col, [](uint64_t c, const std::pair<size_t, uint64_t>& cp) { return c < cp.second; });
  if (it == cps.begin() + static_cast<std::ptrdiff_t>(lo)) return pos;
  const auto& last = *(it - 1);
  return last.second == col && last.first > pos ? last.first : pos;
}

RowCol line_position(std::string_view line, const LineLayout& layout, const LayoutParams& params, size_t byte) {
  byte = std::min(byte, line.size());
  auto rit = std::upper_bound(layout.row_starts.begin(), layout.row_starts.end(), byte);
  size_t row = static_cast<size_t>(rit - layout.row_starts.begin());
  row = row == 0 ? 0 : row - 1;
  size_t pos = layout.row_starts[row];
  uint64_t col = 0;
  auto it = std::upper_bound(layout.checkpoints.begin(), layout.checkpoints.end(), byte,
                             [](size_t b, const std::pair<size_t, uint64_t>& cp) { return b < cp.first; });
  if (it != layout.checkpoints.begin() && (it - 1)->first >= pos) std::tie(pos, col) = *(it - 1);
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
  bool in_run = false;  // inside a run of zero-width characters, already jumped over
  while (pos < end) {
    size_t len = 0;
    char32_t cp = decode_at(line, pos, &len);
    uint32_t w = char_cells(cp, c, params.tab_size);
    if (w == 0 && !in_run) {
      in_run = true;
      size_t past = skip_zero_width(layout, row, pos, c);
      if (past > pos) {
        pos = past;
        continue;
      }
    }
    if (w > 0) in_run = false;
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
