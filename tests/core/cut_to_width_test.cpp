// Names cut to a width with "…": whole characters only, marks kept on their letters, and never
// wider than the width (but for "…" itself).
#include "core/cut_to_width.h"

#include <gtest/gtest.h>

#include "core/utf8.h"

namespace tarn {
namespace {

// One unit per character (an invalid byte is one), "…" included.
float characters(std::string_view text) {
  float n = 0;
  for (size_t pos = 0; pos < text.size(); ++n) {
    size_t len = 0;
    decode_utf8(text, pos, &len);
    pos += len;
  }
  return n;
}

TEST(CutToWidth, KeepsWhatFitsAndCutsTheRestWithAnEllipsis) {
  struct Case {
    std::string text;
    float width;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"plan.md", 40, "plan.md"},
      {"plan.md", 7, "plan.md"},                               // exactly as wide
      {"a_long_name.txt", 8, "a_long_\u2026"},
      {"a_long_name.txt", 14, "a_long_name.t\u2026"},          // one short of the whole
      {"\u00e9\u00e9\u00e9\u00e9\u00e9.txt", 4, "\u00e9\u00e9\u00e9\u2026"},
      {"\u65e5\u672c\u8a9e\u306e\u30d5\u30a1\u30a4\u30eb.txt", 5, "\u65e5\u672c\u8a9e\u306e\u2026"},
      {"\U0001F600\U0001F601\U0001F602\U0001F603", 3, "\U0001F600\U0001F601\u2026"},
      {"ae\u0301bcd", 3, "a\u2026"},                            // not "ae…": the accent stays on its e
      {"ae\u0301bcd", 4, "ae\u0301\u2026"},
      {"\U0001F44D\U0001F3FD\uFE0F and more", 3, "\U0001F44D\u2026"},    // the selector stays too
      {"\xff\xfe" "abc", 3, "\xff\xfe\u2026"},                  // invalid bytes, one character each
      {"name.txt", 1, "\u2026"},                                // nothing but the ellipsis fits
      {"name.txt", 0, "\u2026"},
      {"name.txt", -5, "\u2026"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string shown = cut_to_width(c.text, c.width, characters);
    EXPECT_EQ(shown, c.shown) << c.text << " in " << c.width;
    EXPECT_TRUE(shown == c.text || characters(shown) <= std::max(c.width, 1.0f)) << c.text;
  }
}

TEST(CutToWidth, MeasuresFewTimesForALongName) {
  const std::string name(100000, 'x');
  int measured = 0;
  const std::string shown = cut_to_width(name, 50, [&](std::string_view s) {
    ++measured;
    return characters(s);
  });
  EXPECT_EQ(shown, std::string(49, 'x') + "\u2026");
  EXPECT_LE(measured, 20);
}

}  // namespace
}  // namespace tarn
