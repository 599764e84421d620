// What a hit keeps of its line and the text of its row: a short line is shared by its hits, a
// long one leaves each hit a piece, and a row made from a piece reads as the row of the whole
// line, whatever white space, multi-byte characters or hit places the line has.
#include "search/search_hit.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

const auto FILE_ = std::make_shared<const SearchFile>(SearchFile{"/p/a.js", "a.js"});

SearchMatch whole_line_hit(const std::string& line, size_t column) {
  return SearchMatch{FILE_, std::make_shared<const std::string>(line), 1, column, 1};
}

TEST(SearchHit, AShortLineIsSharedAndALongOneLeavesPieces) {
  const std::string short_line(SEARCH_SHARED_LINE_BYTES, 'a');
  LineHits hits(short_line);
  SearchMatch a = hits.hit(FILE_, 3, 0, 1), b = hits.hit(FILE_, 3, 4000, 1);
  EXPECT_EQ(a.line.get(), b.line.get());
  EXPECT_EQ(a.line_text(), short_line);
  EXPECT_FALSE(a.cut_before || a.cut_after);

  const std::string long_line(SEARCH_SHARED_LINE_BYTES + 1, 'a');
  LineHits more(long_line);
  SearchMatch c = more.hit(FILE_, 3, 2000, 1), d = more.hit(FILE_, 3, 2001, 1);
  EXPECT_NE(c.line.get(), d.line.get());
  EXPECT_EQ(c.line_text().size(), 3 * SEARCH_ROW_WIDTH);
  EXPECT_EQ(c.piece_start, 2000 - SEARCH_ROW_WIDTH);
  EXPECT_TRUE(c.cut_before && c.cut_after);
  EXPECT_EQ(c.line_number, 3u);
  EXPECT_EQ(c.column, 2000u);
}

TEST(SearchHit, ARowFromAPieceReadsAsTheRowOfTheWholeLine) {
  const std::string e_acute = "\xC3\xA9", snowman = "\xE2\x98\x83", nbsp = "\xC2\xA0";
  std::string wide;  // multi-byte characters everywhere, so pieces and rows cut inside none
  while (wide.size() < 9000) wide += "ab" + e_acute + snowman + "c ";
  struct Case {
    const char* name;
    std::string line;
  };
  const Case cases[] = {
      {"plain", std::string(9000, 'x')},
      {"multi-byte", wide},
      {"white space around", "  \t" + nbsp + wide + " " + nbsp + "  "},
      {"long white space around a short text", std::string(5000, ' ') + "needle" + std::string(5000, ' ')},
      {"long white space before", std::string(6000, ' ') + wide},
      {"long white space after", wide + std::string(6000, '\t')},
      {"white space inside", std::string(3000, 'y') + std::string(3000, ' ') + std::string(3000, 'z')},
  };
  for (const Case& c : cases) {
    ASSERT_GT(c.line.size(), SEARCH_SHARED_LINE_BYTES) << c.name;
    LineHits hits(c.line);
    // Hits at every kind of place: in the leading and trailing white space, at both ends of the
    // text, near them, and all along (columns on character boundaries, as matches are).
    std::vector<size_t> columns = {0, 1, 2, 3, 40, 41, 159, 160, 161, 200, 479, 480, 481};
    for (size_t at = 0; at < c.line.size(); at += 71) columns.push_back(at);
    for (size_t back : {0, 1, 2, 40, 161, 321, 481}) columns.push_back(c.line.size() - std::min(back, c.line.size()));
    for (size_t column : columns) {
      if (column < c.line.size() && (static_cast<unsigned char>(c.line[column]) & 0xC0) == 0x80) continue;
      const SearchMatch piece = hits.hit(FILE_, 1, column, 1);
      EXPECT_LE(piece.line_text().size(), 3 * SEARCH_ROW_WIDTH + 3) << c.name << " at " << column;
      for (size_t width : {SEARCH_ROW_WIDTH, size_t{40}, size_t{7}})
        EXPECT_EQ(search_row_text(piece, width), search_row_text(whole_line_hit(c.line, column), width))
            << c.name << " at " << column << " width " << width;
    }
  }
}

TEST(SearchHit, ARowIsTheTrimmedLineOrAWindowAroundTheHit) {
  struct Case {
    std::string line;
    size_t column, width;
    std::string row;
  };
  const Case cases[] = {
      {"  \tint x = 1;  ", 7, 160, "int x = 1;"},
      {"abcdefghij", 8, 4, "\xE2\x80\xA6" "hij"},
      {"abcdefghijklmnop", 8, 4, "\xE2\x80\xA6" "hijk" "\xE2\x80\xA6"},
      {"abcdefghijklmnop", 0, 4, "abcd" "\xE2\x80\xA6"},
  };
  for (const Case& c : cases) EXPECT_EQ(search_row_text(whole_line_hit(c.line, c.column), c.width), c.row) << c.line;
}

}  // namespace
}  // namespace tarn
