// Matching, choosing the next match and replacing, over plain texts.
#include "search/text_match.h"

#include <gtest/gtest.h>

#include "search/match_count.h"

namespace tarn {
namespace {

using Ranges = std::vector<MatchRange>;

struct FindCase {
  const char* text;
  const char* query;
  bool case_sensitive;
  bool regex;
  Ranges expected;
};

TEST(FindMatches, Table) {
  const FindCase cases[] = {
      {"anything", "", false, false, {}},
      {"anything", "", true, true, {}},
      {"", "a", false, false, {}},
      {"aaaa", "aa", true, false, {{0, 2}, {2, 4}}},  // no overlap
      {"aaaa", "aaa", true, false, {{0, 3}}},
      {"aaaa", "AA", false, false, {{0, 2}, {2, 4}}},
      {"Foo foo FOO", "foo", false, false, {{0, 3}, {4, 7}, {8, 11}}},
      {"Foo foo FOO", "foo", true, false, {{4, 7}}},
      {"\xC4\xB0x", "x", false, false, {{2, 3}}},                          // İ lowers to a longer form
      {"\xC4\xB0x", "i", false, false, {}},                                // inside İ's lowered form
      {"\xC4\xB0x", "i\xCC\x87x", false, false, {{0, 3}}},                 // İ's whole lowered form
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", false, false, {{0, 5}}},  // Été vs éTÉ
      {"STRASSE \xCE\xA3", "\xCF\x83", false, false, {{8, 10}}},           // Σ lowers to σ
      {"a foo", " foo", true, false, {{1, 5}}},                            // used as typed
      {"foo", "FOO", false, true, {{0, 3}}},
      {"foo", "FOO", true, true, {}},
      {"ab", "b?", true, true, {{0, 0}, {1, 2}}},  // the empty match touching 1..2 is skipped
      {"\xC3\xA9\xC3\xA9", "x*", true, true, {{0, 0}, {2, 2}, {4, 4}}},  // empty matches step by character
      {"x[y", "[", true, true, {}},              // does not compile
      {"line\nnext", "e.n", true, true, {}},     // the dot stops at a line break
      {"a1 b22", "\\d+", true, true, {{1, 2}, {4, 6}}},
      {"one\ntwo", "^t", true, true, {}},        // no multi-line mode
      {"\xC3\x89T\xC3\x89", "\\p{Lu}+", true, true, {{0, 5}}},  // Unicode classes
      {"caf\xC3\xA9s caf\xC3\xA9", "\\bcaf\\w\\b", true, true, {{7, 12}}},  // "café" as a whole word
      {"x\xD9\xA3 \xC2\xB2", "\\d", true, true, {{1, 3}}},                   // Arabic-Indic 3, not a superscript 2
      {"a\xC2\xA0" "b\xE2\x80\x83" "c", "\\s", true, true, {{1, 3}, {4, 7}}},  // no-break and em spaces
      {"\xC3\xA4\xC3\xB6", "\xC3\x84\xC3\x96", false, true, {{0, 4}}},       // ÄÖ matches äö
  };
  for (const auto& c : cases)
    EXPECT_EQ(find_matches(c.text, c.query, c.case_sensitive, c.regex), c.expected)
        << "text=" << c.text << " query=" << c.query << " case=" << c.case_sensitive << " regex=" << c.regex;
}

TEST(PickNextMatch, StepsFromTheReferenceAndWraps) {
  const Ranges m = {{0, 2}, {2, 4}, {8, 10}};
  struct Case {
    size_t reference;
    bool backwards;
    size_t expected;
  };
  const Case cases[] = {
      {0, false, 1},  // a match at the reference is skipped going forward
      {1, false, 1}, {2, false, 2}, {8, false, 0},  // wraps to the first
      {9, true, 2},   // inside a match: backward selects it
      {8, true, 1}, {2, true, 0},
      {0, true, 2},   // wraps to the last
  };
  for (const auto& c : cases)
    EXPECT_EQ(pick_next_match(m, c.reference, c.backwards), std::optional<size_t>(c.expected))
        << c.reference << (c.backwards ? " back" : " fwd");
  EXPECT_EQ(pick_next_match({}, 0, false), std::nullopt);
}

TEST(PickNextMatch, FromEachSelectionStartReachesEveryOverlappingCandidate) {
  // "aa" in "aaaa": measured from the selection start, Next goes 0 -> 2 -> 0.
  const Ranges m = find_matches("aaaa", "aa", true, false);
  size_t at = 0;
  std::vector<size_t> visited;
  for (int i = 0; i < 3; ++i) {
    at = m[*pick_next_match(m, at, false)].start;
    visited.push_back(at);
  }
  EXPECT_EQ(visited, (std::vector<size_t>{2, 0, 2}));
}

TEST(ReplaceOne, TakesTheMatchAtOrAfterTheReference) {
  struct Case {
    const char* name;
    const char* text;
    const char* query;
    bool regex;
    size_t reference;
    const char* replacement;
    MatchRange replaced;
    size_t after;
  };
  const Case cases[] = {
      {"the next match", "one two one", "one", false, 4, "1", {8, 11}, 9},
      {"the reference is a match's start", "one two one", "one", false, 8, "1", {8, 11}, 9},
      {"after the last match: wraps", "one two one", "one", false, 9, "ONE", {0, 3}, 3},
      {"inserted literally, also with a pattern", "a1", "(\\d)", true, 0, "$1$1", {1, 2}, 5},
  };
  for (const Case& c : cases) {
    auto r = replace_one(c.text, c.query, true, c.regex, c.reference, c.replacement);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->replaced, c.replaced) << c.name;
    EXPECT_EQ(r->after, c.after) << c.name;
  }
  EXPECT_FALSE(replace_one("abc", "x", true, false, 0, "y"));
  EXPECT_FALSE(replace_one("abc", "", true, false, 0, "y"));
}

struct ReplaceCase {
  const char* text;
  const char* query;
  bool case_sensitive;
  bool regex;
  const char* replacement;
  const char* expected;
  size_t count;
};

TEST(ReplaceAll, Table) {
  const ReplaceCase cases[] = {
      {"aaaaa", "aa", true, false, "b", "bba", 2},
      {"Foo foo", "foo", false, false, "x", "x x", 2},
      {"\xC3\x89t\xC3\xA9 \xC3\xA9T\xC3\xA9", "\xC3\xA9t\xC3\xA9", false, false, "x", "x x", 2},
      {"abc", "", true, false, "x", "abc", 0},
      {"abc", "z", true, false, "x", "abc", 0},
      {"abc", "[", true, true, "x", "abc", 0},
      {"a$b", "$", true, false, "$$", "a$$b", 1},  // literal mode never expands
      {"key=value", "(\\w+)=(\\w+)", true, true, "$2=$1", "value=key", 1},
      {"key=value", "(?P<k>\\w+)=(?P<v>\\w+)", true, true, "${v}:${k}", "value:key", 1},
      {"key=value", "(?P<k>\\w+)=(?P<v>\\w+)", true, true, "$v-$k", "value-key", 1},
      {"ab", "(a)(b)", true, true, "$1x", "", 1},          // "$1x" names a group "1x" that does not exist
      {"ab", "(a)(b)", true, true, "${1}x", "ax", 1},
      {"ab", "(a)(b)", true, true, "$$1", "$1", 1},
      {"ab", "(a)(b)", true, true, "$0$0", "abab", 1},
      {"ab", "(a)(b)", true, true, "$9|$nope|${}", "||${}", 1},
      {"ab", "(a)|(b)", true, true, "[$2]", "[][b]", 2},    // a group that did not take part
      {"ab", "b?", true, true, "-", "-a-", 2},
      {"price: 5$", "\\$", true, true, "$ USD", "price: 5$ USD", 1},  // a lone dollar stays
      {"Foo FOO", "foo", false, true, "x", "x x", 2},
      {"joe@site, ann@web\n\xC3\xBCn\xC3\xAF@d\xC3\xB6main caf\xC3\xA9", "(\\w+)@(\\w+)", true, true, "$2 at $1",
       "site at joe, web at ann\nd\xC3\xB6main at \xC3\xBCn\xC3\xAF caf\xC3\xA9", 3},
  };
  for (const auto& c : cases) {
    ReplacedAll r = replace_all(c.text, c.query, c.case_sensitive, c.regex, c.replacement);
    EXPECT_EQ(r.text, c.expected) << c.text << " / " << c.query << " -> " << c.replacement;
    EXPECT_EQ(r.count, c.count) << c.text << " / " << c.query;
  }
}

TEST(MatchCount, SearchesAgainOnlyWhenTheRevisionOrQueryChanges) {
  MatchCountCache cache;
  EXPECT_EQ(cached_match_count(cache, 1, 1, "a a a", "a", false, false), 3u);
  EXPECT_EQ(cached_match_count(cache, 1, 1, "a a a", "a", false, false), 3u);
  EXPECT_EQ(cache.searches, 1u);
  EXPECT_EQ(cached_match_count(cache, 1, 2, "a a", "a", false, false), 2u);  // edited
  EXPECT_EQ(cached_match_count(cache, 1, 2, "a a", "a ", false, false), 1u);  // query
  EXPECT_EQ(cached_match_count(cache, 1, 2, "a a", "A", true, false), 0u);    // toggle
  EXPECT_EQ(cached_match_count(cache, 2, 2, "a", "A", true, false), 0u);      // other document
  EXPECT_EQ(cached_match_count(cache, 2, 2, "a", "[", true, true), 0u);       // invalid pattern
  EXPECT_EQ(cache.searches, 6u);
}

}  // namespace
}  // namespace tarn
