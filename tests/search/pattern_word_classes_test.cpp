// Rewriting a pattern's word classes: what is rewritten, inside brackets and out, and what is
// copied as it is because it only looks like a word class (quoted, escaped, commented).
#include "search/pattern_word_classes.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

const std::string ITEMS = "\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\p{Join_Control}";
const std::string WORD = "[" + ITEMS + "]";
const std::string NOT_WORD = "[^" + ITEMS + "]";
const std::string BOUNDARY = "(?:(?<=" + WORD + ")(?!" + WORD + ")|(?<!" + WORD + ")(?=" + WORD + "))";

TEST(PatternWordClasses, RewritesEachWordClassOutsideAndInsideBrackets) {
  struct Case {
    std::string pattern;
    std::string expected;
  };
  const Case cases[] = {
      {"\\w+", WORD + "+"},
      {"\\W", NOT_WORD},
      {"\\b", BOUNDARY},
      {"\\B", "(?:(?<=" + WORD + ")(?=" + WORD + ")|(?<!" + WORD + ")(?!" + WORD + "))"},
      {"[[:<:]]a[[:>:]]", BOUNDARY + "(?=" + WORD + ")a" + BOUNDARY + "(?<=" + WORD + ")"},
      {"[^\\W\\E\\Q\\E]", WORD},  // an empty quote and a lone \E are nothing
      {"[\\w-]", "[" + ITEMS + "-]"},
      {"[[:word:].]", "[" + ITEMS + ".]"},
      {"[]\\w]", "[]" + ITEMS + "]"},
      {"[\\W]", NOT_WORD},
      {"[^\\W]", WORD},
      {"[a\\W]", "(?>[\\Ea\\E]|" + NOT_WORD + ")"},
      {"[^a\\W]", "(?:(?![\\Ea\\E])" + WORD + ")"},
      {"[\\W^]", "(?>[\\E\\E\\^]|" + NOT_WORD + ")"},  // the caret no longer follows an item
      {"[[:^word:]\\d]", "(?>[\\E\\E\\d]|" + NOT_WORD + ")"},
      // No POSIX name may come of what the engine read as plain characters.
      {"[[:<:\\W]", "(?>[\\E\\[:<:\\E]|" + NOT_WORD + ")"},
      {"[[:<:[:word:]:]", "[\\[:<:" + ITEMS + ":]"},
      {"[:[:word:]b:]", "[\\E:" + ITEMS + "b:]"},
      {"[^\\W\\E-E]", "(?:(?![\\E\\E\\E\\-E])" + WORD + ")"},  // the hyphen after \\W is itself, no range
      {"[\\E^\\Q\\E]\\w]", "[\\E^\\Q\\E]" + ITEMS + "]"},   // the opening as the engine reads it
      {"(*pla:\\w)", "(*pla:" + WORD + ")"},
      // Extended mode's comments hold until the line's end, and the mode ends with its group.
      {"(?x)# \\w\n\\w", "(?x)# \\w\n" + WORD},
      {"(?x:# [\n)#\\w", "(?x:# [\n)#" + WORD},
      {"(?x)(?-x)#\\w", "(?x)(?-x)#" + WORD},
      {"(?x)[#]\\w", "(?x)[#]" + WORD},
  };
  for (const Case& c : cases) EXPECT_EQ(with_unicode_word_classes(c.pattern), c.expected) << c.pattern;
}

TEST(PatternWordClasses, CopiesWhatOnlyLooksLikeAWordClass) {
  for (const char* pattern : {"abc", "\\\\w", "\\Qa\\w[\\E\\d", "(?#\\w[)", "(*MARK:\\w[)x", "(?C\"\\w[\")x",
                              "(?C{a}}\\w})x", "\\cw", "[\\b]", "\\p{Lu}\\x{41}", "(?x)#\\w", "[[:alpha:]]",
                              "[\\Q]\\w\\E]", "a(?i)b|c", "(?<name>x)\\k<name>"})
    EXPECT_EQ(with_unicode_word_classes(pattern), pattern) << pattern;
}

TEST(PatternWordClasses, LeadingSettingsAreTheKnownOnesOnly) {
  EXPECT_EQ(leading_pattern_settings("(*UTF)(*LIMIT_MATCH=10)ab"), 23u);
  EXPECT_EQ(leading_pattern_settings("(*CRLF)(*NO_JIT)"), 16u);
  EXPECT_EQ(leading_pattern_settings("(*COMMIT)ab"), 0u);
  EXPECT_EQ(leading_pattern_settings("(*LIMIT_MATCH=)ab"), 0u);
  EXPECT_EQ(leading_pattern_settings("ab(*UTF)"), 0u);
}

}  // namespace
}  // namespace tarn
