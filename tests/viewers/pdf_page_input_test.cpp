// What a typed page number names: white space, the sign, overflow and pages out of range.
#include "viewers/pdf_page_input.h"

#include <gtest/gtest.h>

namespace tarn::test {
namespace {

TEST(PdfPageInput, NumbersWithinThePagesOnly) {
  const size_t none = SIZE_MAX;
  struct Case {
    const char* text;
    size_t count;
    size_t want;  // none: nothing happens
  };
  const Case cases[] = {
      {"1", 10, 0},
      {"10", 10, 9},
      {"007", 10, 6},
      {"+3", 10, 2},
      {"  4\t", 10, 3},
      {"\u00a05\u3000", 10, 4},  // Unicode white space around
      {"\u20036\u2029", 10, 5},
      {"0", 10, none},
      {"11", 10, none},  // past the last page: not clamped
      {"", 10, none},
      {"   ", 10, none},
      {"+", 10, none},
      {"-1", 10, none},
      {"++1", 10, none},
      {"1 2", 10, none},
      {"3a", 10, none},
      {"\uff13", 10, none},  // a full-width digit is not a digit here
      {"1", 0, none},
      {"18446744073709551615", SIZE_MAX, SIZE_MAX - 1},
      {"18446744073709551616", SIZE_MAX, none},  // one past a machine word
      {"99999999999999999999999", SIZE_MAX, none},
  };
  for (const Case& c : cases) {
    auto got = parse_page_input(c.text, c.count);
    if (c.want == none) EXPECT_FALSE(got.has_value()) << '"' << c.text << '"';
    else EXPECT_EQ(got, c.want) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace tarn::test
