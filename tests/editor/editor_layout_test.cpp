// Cells, tabs, wide characters, word wrap and hit-testing both ways inside one line; on long
// lines, walks that touch only the part of the line they need.
#include "editor/editor_layout.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace tarn {
namespace {

TEST(EditorLayout, CellWidthsByKindOfCharacter) {
  struct Case {
    char32_t cp;
    uint32_t cells;
  } cases[] = {
      {'a', 1},     {0x00E9, 1},  // é
      {0x4E2D, 2},                // 中 (CJK)
      {0xFF21, 2},                // Ａ fullwidth
      {0x1F600, 2},               // 😀
      {0x0301, 0},                // combining acute
      {0x200D, 0},                // zero width joiner
      {0x0007, 1},                // a control character, shown as its picture
  };
  for (const auto& c : cases) EXPECT_EQ(char_cells(c.cp, 0, 4), c.cells) << std::hex << static_cast<uint32_t>(c.cp);
}

TEST(EditorLayout, TabsReachTheNextStop) {
  EXPECT_EQ(char_cells('\t', 0, 4), 4u);
  EXPECT_EQ(char_cells('\t', 1, 4), 3u);
  EXPECT_EQ(char_cells('\t', 4, 4), 4u);
  EXPECT_EQ(char_cells('\t', 5, 8), 3u);
  LineLayout lay = layout_line("a\tb\tc", {0, 4});
  EXPECT_EQ(lay.width_cells, 9u);  // a··· b··· c
  EXPECT_EQ(line_position("a\tb\tc", lay, {0, 4}, 4), (RowCol{0, 8}));
}

TEST(EditorLayout, PositionsAndHitTestingOverWideAndMultiByteCharacters) {
  // a 中 é 😀 b: bytes 0,1..3,4..5,6..9,10; cells 0,1..2,3,4..5,6
  std::string line = "a\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80" "b";
  LayoutParams p{0, 4};
  LineLayout lay = layout_line(line, p);
  EXPECT_EQ(lay.width_cells, 7u);
  struct Case {
    size_t byte;
    uint64_t col;
  } pos[] = {{0, 0}, {1, 1}, {4, 3}, {6, 4}, {10, 6}, {11, 7}};
  for (const auto& c : pos) EXPECT_EQ(line_position(line, lay, p, c.byte).col, c.col) << c.byte;
  struct Hit {
    double col;
    size_t byte;
  } hits[] = {{0.2, 0}, {0.6, 1}, {1.9, 1}, {2.1, 4}, {3.4, 4}, {4.9, 6}, {5.1, 10}, {6.7, 11}, {50, 11}, {-3, 0}};
  for (const auto& h : hits) EXPECT_EQ(line_byte_at(line, lay, p, 0, h.col), h.byte) << h.col;
}

TEST(EditorLayout, CombiningMarksStayWithTheirLetter) {
  std::string line = "e\xCC\x81x";  // e + combining acute, x
  LayoutParams p{0, 4};
  LineLayout lay = layout_line(line, p);
  EXPECT_EQ(lay.width_cells, 2u);
  // A click anywhere on the accented e's right half lands after the mark, never between.
  EXPECT_EQ(line_byte_at(line, lay, p, 0, 0.7), 3u);
  EXPECT_EQ(line_byte_at(line, lay, p, 0, 0.3), 0u);
}

TEST(EditorLayout, WordWrapBreaksAfterBlanksAndCutsLongWords) {
  LayoutParams p{10, 4};
  struct Case {
    std::string line;
    std::vector<size_t> starts;
  } cases[] = {
      {"", {0}},
      {"short", {0}},
      {"hello world foo", {0, 6}},           // "hello " | "world foo"
      {"hello wonderful", {0, 6}},           // "hello " | "wonderful"
      {"abcdefghijklmnopqrstuvwxy", {0, 10, 20}},
      {"aaaa bbbbbbbbbbbbbbbb", {0, 5, 15}},  // the long word is cut where the row is full
      {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", {0, 15}},  // 6 × 中: 5 fit
  };
  for (const auto& c : cases) {
    LineLayout lay = layout_line(c.line, p);
    EXPECT_EQ(lay.row_starts, c.starts) << c.line;
  }
}

TEST(EditorLayout, WrappedRowsHitTestOnTheRowClicked) {
  std::string line = "hello world foo";  // "hello world " (the blank hangs) | "foo"
  LayoutParams p{11, 4};
  LineLayout lay = layout_line(line, p);
  ASSERT_EQ(lay.rows(), 2u);
  EXPECT_EQ(line_position(line, lay, p, 12), (RowCol{1, 0}));  // a row's first byte is on that row
  EXPECT_EQ(line_position(line, lay, p, 14), (RowCol{1, 2}));
  EXPECT_EQ(line_byte_at(line, lay, p, 1, 1.6), 14u);
  EXPECT_EQ(line_byte_at(line, lay, p, 1, 30), 15u);  // past the last row: the line's end
  // Past the end of the first row: before its last character, still on row 0.
  size_t b = line_byte_at(line, lay, p, 0, 30);
  EXPECT_EQ(b, 11u);
  EXPECT_EQ(line_position(line, lay, p, b).row, 0u);
}

TEST(EditorLayout, LongLinesUseCheckpoints) {
  std::string line;
  for (int i = 0; i < 5000; ++i) line += (i % 7 == 0) ? "\t\xE4\xB8\xAD" : (i % 11 == 0) ? " e\xCC\x81" : "ab";
  for (uint32_t wrap : {0u, 37u}) {
    LayoutParams p{wrap, 4};
    LineLayout lay = layout_line(line, p);
    if (wrap == 0) EXPECT_FALSE(lay.checkpoints.empty());  // wrapped rows this short need none
    // Every position maps to a column and back to itself, checkpoints or not.
    LineLayout plain = lay;
    plain.checkpoints.clear();
    for (size_t byte : {size_t{0}, size_t{3000}, size_t{7001}, size_t{15000}, line.size()}) {
      size_t b = byte;
      while (b < line.size() && (static_cast<unsigned char>(line[b]) & 0xC0) == 0x80) ++b;
      RowCol a = line_position(line, lay, p, b);
      EXPECT_EQ(a, line_position(line, plain, p, b)) << "wrap " << wrap << " byte " << b;
      if (b < line.size() && line[b] != ' ')  // a blank that ends a wrapped row is reached from the next row
        EXPECT_EQ(line_byte_at(line, lay, p, a.row, static_cast<double>(a.col)), b) << "wrap " << wrap;
      std::string with, without;
      for_each_glyph(line, lay, p, a.row, a.col, a.col + 20, [&](const CellGlyph& g) { with += std::to_string(g.byte) + ","; });
      for_each_glyph(line, plain, p, a.row, a.col, a.col + 20, [&](const CellGlyph& g) { without += std::to_string(g.byte) + ","; });
      EXPECT_EQ(with, without) << "wrap " << wrap << " byte " << b;
    }
  }
}

// The rows of a line worked out one character at a time, the plain way: what the layout's
// shortcuts (runs of ASCII, remembered widths) must agree with.
LineLayout rows_one_by_one(std::string_view line, const LayoutParams& p) {
  LineLayout out;
  const uint64_t wrap = p.wrap_cells;
  size_t row_start = 0, pos = 0, break_pos = 0;
  uint64_t col = 0, break_col = 0;
  auto end_row = [&](size_t next, uint64_t width) {
    out.row_cells.back() = width;
    out.width_cells = std::max(out.width_cells, width);
    out.row_starts.push_back(next);
    out.row_cells.push_back(0);
    row_start = pos = next;
    col = 0;
    break_pos = 0;
  };
  auto blank = [](char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; };
  while (pos < line.size()) {
    size_t len = 0;
    char32_t cp = decode_at(line, pos, &len);
    uint32_t w = char_cells(cp, col, p.tab_size);
    if (wrap && col > 0 && col + w > wrap) {
      if (blank(cp)) {
        pos += len;
        if (pos >= line.size()) {
          col += w;
          break;
        }
        end_row(pos, col + w);
        continue;
      }
      if (break_pos > row_start) end_row(break_pos, break_col);
      else end_row(pos, col);
      continue;
    }
    col += w;
    pos += len;
    if (blank(cp)) {
      break_pos = pos;
      break_col = col;
    }
  }
  out.row_cells.back() = col;
  out.width_cells = std::max(out.width_cells, col);
  return out;
}

TEST(EditorLayout, RowsAgreeWithLayingOutOneCharacterAtATime) {
  const char* pieces[] = {"a", "word", " ", "  ", "\t", "\xE4\xB8\xAD", "e\xCC\x81", "\xCC\x81", "\x01", "\xE3\x80\x80",
                          "\xF0\x9F\x98\x80", "x.y(z);"};
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int trial = 0; trial < 300; ++trial) {
    std::string line;
    const size_t parts = next() % 3000;
    for (size_t i = 0; i < parts; ++i) line += pieces[(next() >> 8) % std::size(pieces)];
    for (uint32_t wrap : {0u, 1u, 2u, 7u, 40u, 120u}) {
      LayoutParams p{wrap, 1 + (next() >> 8) % 8};
      LineLayout fast = layout_line(line, p), plain = rows_one_by_one(line, p);
      ASSERT_EQ(fast.row_starts, plain.row_starts) << "trial " << trial << " wrap " << wrap;
      ASSERT_EQ(fast.row_cells, plain.row_cells) << "trial " << trial << " wrap " << wrap;
      ASSERT_EQ(fast.width_cells, plain.width_cells);
      // Checkpoints lie in order on character boundaries, each with its column in its row.
      for (size_t k = 0; k < fast.checkpoints.size(); ++k) {
        auto [byte, col] = fast.checkpoints[k];
        if (k) ASSERT_LT(fast.checkpoints[k - 1].first, byte);
        LineLayout none = fast;
        none.checkpoints.clear();
        ASSERT_EQ(line_position(line, none, p, byte).col, col) << "trial " << trial << " wrap " << wrap;
      }
    }
  }
}

// A line in memory whose pages in a given range cannot be read once it has been laid out: a walk
// that strays there ends the test with a fault.
class GuardedLine {
 public:
  explicit GuardedLine(const std::string& text) : page_(static_cast<size_t>(::sysconf(_SC_PAGESIZE))) {
    size_ = (text.size() / page_ + 1) * page_;
    void* mem = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(mem, MAP_FAILED);
    data_ = static_cast<char*>(mem);
    std::memcpy(data_, text.data(), text.size());
    length_ = text.size();
  }
  ~GuardedLine() { ::munmap(data_, size_); }
  GuardedLine(const GuardedLine&) = delete;
  GuardedLine& operator=(const GuardedLine&) = delete;
  std::string_view view() const { return {data_, length_}; }
  // Makes the whole pages inside [from, to) unreadable.
  void guard(size_t from, size_t to) {
    size_t a = (from + page_ - 1) / page_ * page_, b = to / page_ * page_;
    if (b > a) EXPECT_EQ(::mprotect(data_ + a, b - a, PROT_NONE), 0);
  }

 private:
  size_t page_, size_ = 0, length_ = 0;
  char* data_ = nullptr;
};

std::string marks(size_t n) {
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) out += "\xCC\x81";  // U+0301
  return out;
}

// Drawing, placing the caret and clicking on a long line touch a bounded slice of it: the
// pages between are unreadable, and a walk through them would fault.
TEST(EditorLayout, WalksOnALongLineTouchOnlyTheSliceTheyNeed) {
  const std::string tail(100, 'b');
  std::string stacked;  // 20,000 letters under 100 marks each (4 MB)
  for (int i = 0; i < 20000; ++i) stacked += "a" + marks(100);
  struct Case {
    const char* name;
    std::string text;
    uint32_t wrap;
    size_t guard_from, guard_to;         // bytes no walk may read
    size_t row;                          // the row drawn
    uint64_t col_begin, col_end;         // ... its columns on screen
    size_t glyphs;                       // characters given to draw
    size_t after;                        // a byte past the guard on that row ...
    uint64_t after_col;                  // ... its column, where a click lands on it
  };
  const Case cases[] = {
      {"a letter under a million marks, then text", "a" + marks(1'000'000) + tail, 0, 65536, 1'990'000, 0, 0, 120,
       1 + MAX_MARKS_PER_CELL + 100, 2'000'001, 1},
      // The blank after the marks ends the first row (the b's go to the next).
      {"the same, wrapped", "a" + marks(1'000'000) + " " + tail, 40, 65536, 1'990'000, 0, 0, 40,
       1 + MAX_MARKS_PER_CELL + 1, 2'000'001, 1},
      {"many stacked letters, scrolled far right", stacked, 0, 65536, 180'000, 0, 1000, 1010,
       10 * (1 + MAX_MARKS_PER_CELL), 201 * 1005, 1005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedLine g(c.text);
    const std::string_view line = g.view();
    LayoutParams p{c.wrap, 4};
    LineLayout lay = layout_line(line, p);
    g.guard(c.guard_from, c.guard_to);
    size_t seen = 0;
    for_each_glyph(line, lay, p, c.row, c.col_begin, c.col_end, [&](const CellGlyph&) { ++seen; });
    EXPECT_EQ(seen, c.glyphs);
    // The caret placed past the marks, and a click there.
    EXPECT_EQ(line_position(line, lay, p, c.after), (RowCol{c.row, c.after_col}));
    EXPECT_EQ(line_byte_at(line, lay, p, c.row, static_cast<double>(c.after_col)), c.after);
  }
}

TEST(EditorLayout, GlyphWalkCoversTheVisibleColumnsOnly) {
  std::string line = "abc\xE4\xB8\xAD" "def";
  LayoutParams p{0, 4};
  LineLayout lay = layout_line(line, p);
  std::string seen;
  for_each_glyph(line, lay, p, 0, 4, 6, [&](const CellGlyph& g) { seen += std::to_string(g.col) + ","; });
  EXPECT_EQ(seen, "3,5,");  // 中 covers cells 3-4, then d at 5
  EXPECT_EQ(visible_char('\x01'), char32_t{0x2401});
  EXPECT_EQ(visible_char('\t'), char32_t{' '});
}

}  // namespace
}  // namespace tarn
