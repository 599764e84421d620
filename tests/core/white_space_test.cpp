// Unicode-aware trimming and indentation counting.
#include "core/white_space.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Checks that trimming takes Unicode white space from the ends only and leaves a zero-width space
// alone.
TEST(WhiteSpace, TrimsUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim("\t \u2028x y\u205F\r\n"), "x y");
  EXPECT_EQ(trim_start("\u0085 x "), "x ");
  EXPECT_EQ(trim_end(" x\u00A0"), " x");
  EXPECT_EQ(trim("\u200B"), "\u200B");
  size_t chars = 0;
  // Counts bytes: 1 for the tab, 3 for U+3000.
  EXPECT_EQ(white_space_prefix("\t\u3000x", &chars), 4u);
  EXPECT_EQ(chars, 2u);
}

}  // namespace
}  // namespace tarn
