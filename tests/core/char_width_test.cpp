// Columns of the monospace grid, as the editor lays text out and libvterm fills its cells.
#include "core/char_width.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Runs one table of code points through both functions: the grid cells a character takes (0, 1 or
// 2) and whether it is a combining mark. The two answers are checked separately because zero
// columns does not imply a mark: the soft hyphen and the zero-width space take no cell, yet are
// not marks.
TEST(CharColumns, WideNarrowAndCombiningCharacters) {
  struct Case {
    char32_t cp;
    uint32_t columns;
    bool mark;
    const char* what;
  };
  const Case cases[] = {
      {U'a', 1, false, "ASCII"},
      {U'\u00E9', 1, false, "precomposed Latin"},
      {U'\u00AD', 0, false, "soft hyphen"},
      {U'\u0416', 1, false, "Cyrillic"},
      {U'\u6F22', 2, false, "CJK ideograph"},
      {U'\u30A2', 2, false, "katakana"},
      {U'\uFF71', 1, false, "half-width katakana"},
      {U'\uD55C', 2, false, "Hangul syllable"},
      {U'\uFF21', 2, false, "full-width Latin"},
      {U'\u3000', 2, false, "ideographic space"},
      {U'\u2500', 1, false, "box drawing"},
      {U'\u2588', 1, false, "full block"},
      {U'\u2717', 1, false, "ballot x"},
      {U'\u0301', 0, true, "combining acute"},
      {U'\u20DD', 0, true, "enclosing circle"},
      {U'\u3099', 0, true, "combining kana voiced mark"},
      {U'\u200B', 0, false, "zero-width space"},
      {U'\U0001F600', 2, false, "emoji"},
      {U'\u2705', 2, false, "emoji in the BMP"},
      {U'\u2699', 1, false, "gear, text by default"},
      {U'\U00020000', 2, false, "CJK extension B"},
  };
  for (const Case& c : cases) {
    // Non-fatal checks let the remaining rows run after a mismatch, and the label names the
    // failing row.
    EXPECT_EQ(char_columns(c.cp), c.columns) << c.what;
    EXPECT_EQ(is_combining_mark(c.cp), c.mark) << c.what;
  }
}

}  // namespace
}  // namespace tarn
