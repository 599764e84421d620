// Reading "line[:col]" into a byte offset: trimming, the colon split, numbers with a plus sign,
// everything unreadable as 1, lines by line feeds only, columns in characters.
#include "tabs/goto_line.h"

#include <gtest/gtest.h>

#include <string>

namespace tarn {
namespace {

// Line 2 starts with a tab and holds two- and three-byte characters; line 3 ends with CR LF;
// line 13 has no line feed.
const std::string TEXT =
    "alpha\n"
    "\t\u00F1\u00E9\u65E5x\n"
    "crlf\r\n"
    "l4\nl5\nl6\nl7\nl8\nl9\nl10\nl11\n"
    "twelve line\n"
    "last";

size_t start_of(const std::string& line_text) { return TEXT.find(line_text); }

TEST(GoToLine, Cases) {
  const size_t l2 = start_of("\t"), l3 = start_of("crlf"), l7 = start_of("l7"), l12 = start_of("twelve"),
               l13 = start_of("last");
  struct Case {
    const char* input;
    size_t expected;
  };
  const Case cases[] = {
      {"12", l12},
      {"12:5", l12 + 4},
      {"  12:5  ", l12 + 4},
      {"12 : 5", l12 + 4},
      {" 12 :5", l12 + 4},
      {"12:\t5 ", l12 + 4},
      {"\u00A012:5\u3000", l12 + 4},  // Unicode white space is trimmed too
      {"12:5:9", l12 + 4},            // a third piece is ignored
      {"12:", l12},
      {"12:a", l12},
      {"12:-3", l12},
      {"12:0", l12},
      {"12:1", l12},
      {"abc", 0},
      {"-3", 0},
      {"-3:4", 3},  // an unreadable line is line 1, the column still applies
      {"+", 0},
      {"-", 0},
      {"", 0},
      {"   ", 0},
      {"+7", l7},
      {"++7", 0},
      {"+-7", 0},
      {"7x", 0},
      {"1 2", 0},
      {"0", 0},
      {"1", 0},
      {"1:1", 0},
      {"0:3", 2},
      {"99", TEXT.size()},
      {"99:3", TEXT.size()},
      {"13", l13},
      {"14", TEXT.size()},
      {"12:100", l13 - 1},        // stops before the line feed
      {"13:100", TEXT.size()},    // the last line stops at the end of the text
      {"2:3", l2 + 1 + 2},        // after the tab and one two-byte character
      {"2:5", l2 + 1 + 2 + 2 + 3},
      {"2:6", l2 + 1 + 2 + 2 + 3 + 1},
      {"3:5", l3 + 4},
      {"3:6", l3 + 5},            // after the carriage return, which is a character
      {"3:100", l3 + 5},          // never past the line feed
      {"18446744073709551615", TEXT.size()},  // the largest number
      {"18446744073709551616", 0},            // overflow reads as 1
      {"99999999999999999999999", 0},
      {"12:18446744073709551616", l12},
      {"12:18446744073709551615", l13 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(go_to_line_offset(c.input, TEXT), c.expected) << "input: \"" << c.input << "\"";
}

TEST(GoToLine, EmptyAndShortTexts) {
  EXPECT_EQ(go_to_line_offset("1", ""), 0u);
  EXPECT_EQ(go_to_line_offset("5:5", ""), 0u);
  EXPECT_EQ(go_to_line_offset("2", "one"), 3u);
  EXPECT_EQ(go_to_line_offset("2", "one\n"), 4u);  // the empty last line after a final line feed
  EXPECT_EQ(go_to_line_offset("2:9", "one\n"), 4u);
  EXPECT_EQ(go_to_line_offset("3", "one\n"), 4u);
  EXPECT_EQ(go_to_line_offset("1:3", "\n\n"), 0u);
  EXPECT_EQ(go_to_line_offset("2", "\r\r\n"), 3u);  // a lone carriage return ends no line
}

TEST(GoToLine, ResultLiesOnACharacterBoundary) {
  const std::string text = "\U0001F600\u65E5\n\u00E9\U0001F680z";
  for (int line = 0; line <= 3; ++line) {
    for (int col = 0; col <= 6; ++col) {
      const std::string input = std::to_string(line) + ":" + std::to_string(col);
      const size_t at = go_to_line_offset(input, text);
      ASSERT_LE(at, text.size()) << input;
      if (at < text.size()) {
        EXPECT_NE(static_cast<unsigned char>(text[at]) & 0xC0, 0x80) << input;
      }
    }
  }
  EXPECT_EQ(go_to_line_offset("1:2", text), 4u);
  EXPECT_EQ(go_to_line_offset("2:3", text), 8u + 2 + 4);
}

}  // namespace
}  // namespace tarn
