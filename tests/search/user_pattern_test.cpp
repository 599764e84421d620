// The user's regular expressions: Unicode classes, word boundaries and case folding checked
// against ripgrep's answers, the find-all and replacement rules, compile errors, and the bounds
// that stop a pattern which would backtrack for ever.
#include "search/user_pattern.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "core/process.h"

namespace tarn {
namespace {

using Ranges = std::vector<MatchRange>;

// "0..1 2..3": ranges compared as text read well in a failure.
std::string shown(const Ranges& ranges) {
  std::string s;
  for (const MatchRange& m : ranges) s += (s.empty() ? "" : " ") + std::to_string(m.start) + ".." + std::to_string(m.end);
  return s;
}

struct Case {
  const char* pattern;
  const char* text;
  bool case_sensitive;
  Ranges expected;
};

// ripgrep 13.0.0's answers: the byte ranges of `rg --json --no-config [-i] -e PATTERN -` given
// the text as one line, recorded here so that the test needs no rg.
const Case RIPGREP_CASES[] = {
    // Mail-like lines: three address-like runs, one "café" as a whole word.
    {"(\\w+)@(\\w+)", "joe@site, ann@web", true, {{0, 8}, {10, 17}}},
    {"(\\w+)@(\\w+)", "ünï@dömain café", true, {{0, 13}}},
    {"\\w+@\\w+", "ünï@dömain café", true, {{0, 13}}},
    {"\\bcaf\\w\\b", "ünï@dömain café", true, {{14, 19}}},
    {"\\bcaf\\w\\b", "cafés café", true, {{7, 12}}},
    // Words of every script, their combining marks included (Devanagari, Thai, Arabic, a
    // decomposed é), joiners and connector punctuation; ² and ½ are numbers, not word characters.
    {"\\w+", "हिन्दी भाषा", true, {{0, 18}, {19, 31}}},
    {"\\w+", "ที่นี่ ok", true, {{0, 18}, {19, 21}}},
    {"\\w+", "كَتَبَ ٣", true, {{0, 12}, {13, 15}}},
    {"\\w+", "cafe\u0301 x", true, {{0, 6}, {7, 8}}},
    {"\\w+", "x²½Ⅻ ٣", true, {{0, 1}, {5, 8}, {9, 11}}},
    {"\\w+", "a\u200Db a‿b", true, {{0, 5}, {6, 11}}},
    {"\\W+", "ab, cd—éf", true, {{2, 4}, {6, 9}}},
    {"\\W", "a😀b", true, {{1, 5}}},
    {"\\b", "ab é", true, {{0, 0}, {2, 2}, {3, 3}, {5, 5}}},
    {"\\B", "ab é", true, {{1, 1}}},
    {"\\B\\w", "ab", true, {{1, 2}}},
    {"\\b\\w+\\b", "naïve café—ok", true, {{0, 6}, {7, 12}, {15, 17}}},
    {"\\bλόγος\\b", "ο λόγος.", true, {{3, 13}}},
    {"\\bé", "é xé", true, {{0, 2}}},
    {"\\bé\\b", "é", true, {{0, 2}}},
    {"^\\w", "éa", true, {{0, 2}}},
    {"\\w$", "aé", true, {{1, 3}}},
    // Decimal digits of every script; spaces of every kind.
    {"\\d+", "x٣٤ 12 ²", true, {{1, 5}, {6, 8}}},
    {"\\d", "߀۱١", true, {{0, 2}, {2, 4}, {4, 6}}},
    {"\\d+", "１２３ 12", true, {{0, 9}, {10, 12}}},
    {"\\s", "a\u00A0b\u2003c\u3000d\te", true, {{1, 3}, {4, 7}, {8, 11}, {12, 13}}},
    {"\\S+", "a\u00A0bc\u2003d", true, {{0, 1}, {3, 5}, {8, 9}}},
    {"[\\d\\s]+", "1\u00A0٣", true, {{0, 5}}},
    // The classes inside brackets, a non-word class among other items included.
    {"[\\w-]+", "ünï-dö x", true, {{0, 9}, {10, 11}}},
    {"[^\\W\\d]+", "ab12ü٣z", true, {{0, 2}, {4, 6}, {8, 9}}},
    {"[\\W\\d]+", "ab12, ü٣z", true, {{2, 6}, {8, 10}}},
    {"\\p{Lu}+", "ÉTé", true, {{0, 3}}},
    // Unicode case folding when the case flag is off.
    {"ÄÖ", "äö ÄÖ Äö", false, {{0, 4}, {5, 9}, {10, 14}}},
    {"ÄÖ", "äö ÄÖ Äö", true, {{5, 9}}},
    {"ÉTÉ", "été", false, {{0, 5}}},
    {"İ", "i İ I ı", false, {{2, 4}}},
    {"i", "i İ I ı", false, {{0, 1}, {5, 6}}},
    {"σ", "Σ ς σ", false, {{0, 2}, {3, 5}, {6, 8}}},
    {"ς", "Σ ς σ", false, {{0, 2}, {3, 5}, {6, 8}}},
    {"k", "k K \u212A", false, {{0, 1}, {2, 3}, {4, 7}}},
    {"ß", "ß ẞ ss", false, {{0, 2}, {3, 6}}},
    {"(?i)straße", "STRASSE Straße", true, {{8, 15}}},
    {"FOO", "foo FOO", false, {{0, 3}, {4, 7}}},
    {"FOO", "foo FOO", true, {{4, 7}}},
    // Leftmost-first, empty matches, the dot over one character (a carriage return included).
    {"a|ab", "ab", true, {{0, 1}}},
    {"b?", "ab", true, {{0, 0}, {1, 2}}},
    {"a*", "baaac", true, {{0, 0}, {1, 4}, {5, 5}}},
    {".", "é\r", true, {{0, 2}, {2, 3}}},
};

Ranges find(const UserPattern& pattern, std::string_view text) {
  Ranges out;
  EXPECT_EQ(pattern.find_all(text, out), PatternStop::None) << text;
  return out;
}

TEST(UserPattern, AgreesWithRipgrepOnUnicodeClassesBoundariesAndCase) {
  for (const Case& c : RIPGREP_CASES) {
    const UserPattern pattern(c.pattern, c.case_sensitive);
    ASSERT_TRUE(pattern.compiled()) << c.pattern << ": " << pattern.error();
    EXPECT_EQ(shown(find(pattern, c.text)), shown(c.expected))
        << c.pattern << " over " << c.text << (c.case_sensitive ? "" : " (case ignored)");
  }
}

// The table's answers are ripgrep's own: where rg is installed they are asked for again.
TEST(UserPattern, RecordedAnswersAreRipgrepsWhereItIsInstalled) {
  for (const Case& c : RIPGREP_CASES) {
    ProcessRequest request;
    request.argv = {"rg", "--json", "--no-config"};
    if (!c.case_sensitive) request.argv.push_back("-i");
    request.argv.insert(request.argv.end(), {"-e", c.pattern, "-"});
    request.input = std::string(c.text) + "\n";
    request.timeout = std::chrono::seconds(60);
    auto run = run_process(request);
    if (!run) GTEST_SKIP() << "rg is not installed: " << run.error();
    Ranges answer;
    size_t start = 0;
    while (start < run->out.size()) {
      size_t end = run->out.find('\n', start);
      if (end == std::string::npos) end = run->out.size();
      const auto event = nlohmann::json::parse(run->out.substr(start, end - start));
      if (event["type"] == "match")
        for (const auto& sub : event["data"]["submatches"]) answer.push_back({sub["start"].get<size_t>(), sub["end"].get<size_t>()});
      start = end + 1;
    }
    EXPECT_EQ(shown(answer), shown(c.expected)) << c.pattern << " over " << c.text;
  }
}

TEST(UserPattern, IterationRulesWhereRipgrepStepsOtherwise) {
  const Case cases[] = {
      // An empty match touching the previous one moves on one character, never into one
      // (rg steps a byte here: 0..0, 1..1, 2..2).
      {"x*", "é", true, {{0, 0}, {2, 2}}},
      {"x*", "aé", true, {{0, 0}, {1, 1}, {3, 3}}},
      {"x*", "ééa", true, {{0, 0}, {2, 2}, {4, 4}, {5, 5}}},
      // One text, not lines: the dot and ^ stop at a line break, $ is the very end.
      {"e.n", "line\nnext", true, {}},
      {"^t", "one\ntwo", true, {}},
      {"e$", "one\n", true, {}},
      {"\\w+", "a\nb", true, {{0, 1}, {2, 3}}},
      {"\\s", "a\nb", true, {{1, 2}}},
      // What rg's engine lacks: look-around and back-references.
      {"(?<=a)b", "ab cb", true, {{1, 2}}},
      {"(\\w)\\1", "aa ab éé", true, {{0, 2}, {6, 10}}},
      // POSIX classes are Unicode too (rg's are ASCII).
      {"[[:alpha:]]+", "ab é", true, {{0, 2}, {3, 5}}},
      {"[[:word:]]+", "cafe\u0301!", true, {{0, 6}}},
      // Comments and quoted text keep their backslashes; both \w of the pattern take a mark.
      {"(?x) \\w # [ ( \\w \n \\w", "e\u0301", true, {{0, 3}}},
      {"\\Q\\w\\E", "a\\w", true, {{1, 3}}},
      {"[[:<:]]\\w+[[:>:]]", "(cafe\u0301)", true, {{1, 7}}},
      {"(*UCP)(*LIMIT_MATCH=100000)\\w+", "cafe\u0301", true, {{0, 6}}},  // settings that open a pattern
  };
  for (const Case& c : cases) {
    const UserPattern pattern(c.pattern, c.case_sensitive);
    ASSERT_TRUE(pattern.compiled()) << c.pattern << ": " << pattern.error();
    EXPECT_EQ(shown(find(pattern, c.text)), shown(c.expected)) << c.pattern << " over " << c.text;
  }
}

TEST(UserPattern, APatternThatDoesNotCompileGivesTheEnginesDescriptionAndNoMatch) {
  struct Error {
    const char* pattern;
    const char* message;
  };
  const Error errors[] = {
      {"[", "missing terminating ] for character class"},
      {"(", "missing closing parenthesis"},
      {"a{2,1}", "numbers out of order in {} quantifier"},
      {"\\b+", "quantifier does not follow a repeatable item"},  // as typed, not as rewritten
      {"\\C", "using \\C is disabled by the application"},       // it could split a character
  };
  for (const Error& e : errors) {
    const UserPattern pattern(e.pattern, true);
    EXPECT_FALSE(pattern.compiled()) << e.pattern;
    EXPECT_EQ(pattern.error(), e.message) << e.pattern;
    Ranges out;
    EXPECT_EQ(pattern.find_all("[( a{2,1} \\C", out), PatternStop::None);
    EXPECT_TRUE(out.empty()) << e.pattern;
    EXPECT_EQ(pattern.replace_all("abc", "x").text, "abc");
  }
  const UserPattern not_utf8("a\xFF", true);
  EXPECT_FALSE(not_utf8.compiled());
  EXPECT_NE(not_utf8.error().find("UTF-8 error"), std::string::npos) << not_utf8.error();
}

TEST(UserPattern, ReplaceAllExpandsDollarReferences) {
  struct Replace {
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* expected;
    size_t count;
  };
  const Replace cases[] = {
      {"(\\w+)@(\\w+)", "joe@site, ann@web\nünï@dömain café", "$2 at $1",
       "site at joe, web at ann\ndömain at ünï café", 3},
      {"(?<user>\\w+)@(?<host>\\w+)", "ünï@dömain", "${host}/$user", "dömain/ünï", 1},
      {"(?J)(?<n>a)|(?<n>b)", "ab", "[$n]", "[a][b]", 2},  // the one of that name that took part
      {"(a)|(b)", "ab", "[$2]", "[][b]", 2},
      {"(a)(b)", "ab", "$1x|${1}x|$$1|$0|$9|${}|$", "|ax|$1|ab||${}|$", 1},
      {"x*", "é", "-", "-é-", 2},
  };
  for (const Replace& c : cases) {
    const UserPattern pattern(c.pattern, true);
    ASSERT_TRUE(pattern.compiled()) << c.pattern << ": " << pattern.error();
    const UserPattern::Replaced r = pattern.replace_all(c.text, c.replacement);
    EXPECT_EQ(r.text, c.expected) << c.pattern << " -> " << c.replacement;
    EXPECT_EQ(r.count, c.count) << c.pattern;
    EXPECT_EQ(r.stop, PatternStop::None);
  }
}

std::string repeated(std::string_view piece, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += piece;
  return s;
}

TEST(UserPattern, ABacktrackingExplosionStopsTheSearchAndKeepsWhatCameBefore) {
  const UserPattern pattern("x|(a+)+$", true);
  const std::string text = "x " + repeated("a", 40) + "b x";
  Ranges out;
  EXPECT_EQ(pattern.find_all(text, out), PatternStop::Backtracking);
  EXPECT_EQ(shown(out), "0..1");  // no further matches after the stop
  const UserPattern::Replaced r = pattern.replace_all(text, "y");
  EXPECT_EQ(r.stop, PatternStop::Backtracking);
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(r.text, text);  // nothing replaced
  EXPECT_EQ(describe(r.stop), "the pattern needs too much backtracking");
}

TEST(UserPattern, TheTimeBudgetStopsManyCostlyAttemptsInsideOneCallOfTheEngine) {
  // Each attempt stays under the step limit, but there are thousands of them in one call:
  // without the checks at every attempt this runs for seconds.
  const UserPattern pattern("(?:a|a)*(?:b|c)$", true);
  const std::string text = repeated(repeated("a", 18) + "X", 4000);
  Ranges out;
  EXPECT_EQ(pattern.find_all(text, out, MatchBudget{std::chrono::milliseconds(0)}), PatternStop::Time);
  EXPECT_TRUE(out.empty());
  const std::atomic<bool> cancelled{true};
  EXPECT_EQ(pattern.find_all(text, out, MatchBudget{std::chrono::hours(1), &cancelled}), PatternStop::Cancelled);
  EXPECT_EQ(pattern.replace_all(text, "", MatchBudget{std::chrono::milliseconds(0)}).stop, PatternStop::Time);
}

TEST(UserPattern, LongRunsNeedingMuchBacktrackingRoomStillMatch) {
  // A repeated group over 100,000 characters outgrows the engine's default stack; a greedy
  // run walked back over 3,000,000 characters takes as many steps.
  const std::string run = repeated("a", 100000);
  EXPECT_EQ(shown(find(UserPattern("(?:a|b)*c", true), run + "c")), "0..100001");
  EXPECT_EQ(shown(find(UserPattern(".*[xy]", true), repeated("a", 3000000))), "");
}

TEST(UserPattern, TextThatIsNotUtf8IsNotSearched) {
  Ranges out;
  EXPECT_EQ(UserPattern("a", true).find_all("a\xFF" "a", out), PatternStop::NotUtf8);
  EXPECT_TRUE(out.empty());
}

TEST(UserPattern, StopsAtTheNumberOfMatchesAskedFor) {
  Ranges out;
  EXPECT_EQ(UserPattern("a", true).find_all("aaaa", out, {}, 2), PatternStop::None);
  EXPECT_EQ(shown(out), "0..1 1..2");
}

TEST(UserPattern, OneCompiledPatternServesSeveralThreadsAtOnce) {
  const UserPattern pattern("\\b\\w+\\b", false);
  const std::string text = repeated("naïve café—ok ", 2000);
  const Ranges expected = find(pattern, text);
  ASSERT_EQ(expected.size(), 6000u);
  std::vector<Ranges> seen(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&, t, copy = pattern] { copy.find_all(text, seen[t]); });
  for (auto& th : threads) th.join();
  for (const Ranges& r : seen) EXPECT_EQ(shown(r), shown(expected));
}

}  // namespace
}  // namespace tarn
