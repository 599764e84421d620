// What a typed page number names (white space, the sign, overflow, pages out of range) and
// where the page bar's buttons move.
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

TEST(PdfPageButtons, MoveWithinTheDocumentOnly) {
  using B = PdfPageButton;
  const size_t none = SIZE_MAX;
  struct Case {
    B button;
    size_t current, count, want;
  };
  const Case cases[] = {
      {B::First, 0, 1, none}, {B::Previous, 0, 1, none}, {B::Next, 0, 1, none}, {B::Last, 0, 1, none},
      {B::First, 0, 10, none},  // already there, even scrolled partway into the first page
      {B::First, 4, 10, 0},     {B::Previous, 4, 10, 3},   {B::Next, 4, 10, 5},     {B::Last, 4, 10, 9},
      {B::Next, 9, 10, none},   {B::Last, 9, 10, none},    {B::Previous, 9, 10, 8}, {B::Next, 1, 10, 2},
      {B::First, 0, 0, none},   {B::Last, 0, 0, none},
  };
  for (const Case& c : cases) {
    auto got = pdf_button_target(c.button, c.current, c.count);
    if (c.want == none) EXPECT_FALSE(got.has_value()) << int(c.button) << " from " << c.current;
    else EXPECT_EQ(got, c.want) << int(c.button) << " from " << c.current;
  }
}

TEST(PdfPageButtons, AMoveWritesTheFieldACommitKeepsTheTypedText) {
  PdfView view;
  view.pages.resize(10);
  std::optional<size_t> scroll_to;
  // With the first two pages in view the current page is the second: "next" goes to the third.
  view.current_page = 1;
  pdf_go_to_page(view, scroll_to, *pdf_button_target(PdfPageButton::Next, view.current_page, 10));
  EXPECT_EQ(view.current_page, 2u);
  EXPECT_EQ(view.page_input, "3");
  EXPECT_EQ(scroll_to, 2u);

  scroll_to.reset();
  view.page_input = " +7 ";
  pdf_commit_page_input(view, scroll_to);
  EXPECT_EQ(view.current_page, 6u);
  EXPECT_EQ(scroll_to, 6u);
  EXPECT_EQ(view.page_input, " +7 ");  // as typed

  for (const char* typed : {"0", "-3", "abc", "", "11"}) {
    scroll_to.reset();
    view.page_input = typed;
    pdf_commit_page_input(view, scroll_to);
    EXPECT_EQ(view.current_page, 6u) << typed;
    EXPECT_FALSE(scroll_to.has_value()) << typed;
    EXPECT_EQ(view.page_input, typed);
  }
}

}  // namespace
}  // namespace tarn::test
