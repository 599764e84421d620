// Line counts, the gutter width and the three fold region finders.
#include "folding/fold_regions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "document/document_edit.h"
#include "core/white_space.h"
#include "support/text_document.h"

// Counts the bytes this test executable asks of operator new while `counting` is set, to show
// that finding the regions allocates nothing per line.
namespace {
// Atomic because the replaced operator new serves the whole executable, whichever thread calls it.
// The constant initial value is in place before dynamic initialization, so an allocation made
// before main finds counting off.
std::atomic<bool> counting{false};
std::atomic<size_t> counted_bytes{0};
}  // namespace

// malloc(0) may return null, which would look like a failure, so a request for zero bytes asks for
// one.
void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) counted_bytes.fetch_add(n, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
// The nothrow forms are replaced too because each delete below ends in free, so their memory must
// come from malloc. They add nothing to the count.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tarn {
namespace {

// Sums the sizes requested while fn runs; frees take nothing off. Calls must not nest: an inner
// one would reset the sum and stop the counting for the outer.
template <class Fn>
size_t bytes_allocated_by(Fn&& fn) {
  counted_bytes = 0;
  counting = true;
  fn();
  counting = false;
  return counted_bytes;
}

Document text_document(std::string text, std::string language = "Plain Text") {
  return test::text_document(std::move(text), std::move(language));
}

std::vector<FoldRegion> regions_of(const std::string& text, const std::string& language) {
  return text_document(text, language).fold_regions;
}

TEST(SplitFoldLines, CutsAtLineFeedsAndDropsCarriageReturnsBeforeThem) {
  struct Case {
    std::string text;
    std::vector<std::string_view> lines;
  };
  // A line feed ends a line and opens no further one: "" has no lines, "\n" has one empty line and
  // "a\n\n" has two.
  std::vector<Case> cases = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc\r", {"a\rb", "c\r"}},  // only a "\r" right before "\n" goes
      {"\r\n\r\n", {"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_fold_lines(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST(LineNumberWidth, IsTheDigitsOfTheLineCountAndAtLeastThree) {
  const std::pair<size_t, size_t> cases[] = {{1, 3},    {12, 3},    {999, 3},       {1000, 4},
                                             {9999, 4}, {10000, 5}, {10000001, 8}, {99999999, 8}};
  for (auto [count, width] : cases) EXPECT_EQ(line_number_width(count), width) << count;
}

TEST(RecomputeDocumentLines, EmptyTextAndOneLineWithLineFeed) {
  Document empty = text_document("");
  // line_count also counts the line after the last line feed, so empty text has 1 and "{\n" has 2,
  // where split_fold_lines gives 0 and 1.
  EXPECT_EQ(empty.line_count, 1u);
  EXPECT_TRUE(empty.fold_regions.empty());

  Document one = text_document("{\n");
  EXPECT_EQ(one.line_count, 2u);
  EXPECT_TRUE(one.fold_regions.empty());  // one line for the finders
}

// A million one-character lines after one block: the finders read the lines through the
// document's line index. Cutting them into a list first took 16 MB, the gutter text 8 MB more.
TEST(RecomputeDocumentLines, AllocatesNothingPerLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"C", "f() {\n  x;\n}\n"}, {"Python", "def f():\n  x\n"}, {"Markdown", "# A\ntext\n"}};
  for (const auto& [language, head] : cases) {
    std::string text = head;
    for (int i = 0; i < 1'000'000; ++i) text += "a\n";
    Document doc = new_untitled_document();
    doc.language = language;
    set_text_as_saved(doc, std::move(text));
    size_t bytes = bytes_allocated_by([&] { recompute_document_lines(doc); });
    EXPECT_EQ(doc.line_count, doc.line_starts.size()) << language;
    ASSERT_EQ(doc.fold_regions.size(), 1u) << language;
    EXPECT_EQ(doc.fold_regions[0].start_line, 1u) << language;
    // One byte per line would already be about 1,000,000, some fifteen times this bound.
    EXPECT_LT(bytes, 64u * 1024) << language;
  }
}

TEST(RecomputeDocumentLines, RebuildsOnlyWhenTheLineCountChanges) {
  Document doc = text_document("a\nb\nc");
  EXPECT_TRUE(doc.fold_regions.empty());
  // Typing a bracket on an existing line keeps the count: the old regions stay.
  edit_document_text(doc, 0, 0, "{");
  // The text is now "{a\nb\nc}", a complete block, though the count is still 3.
  edit_document_text(doc, doc.text.size(), 0, "}");
  recompute_document_lines(doc);
  EXPECT_EQ(doc.line_count, 3u);
  EXPECT_TRUE(doc.fold_regions.empty());
  // A new line changes the count: now the block is found.
  edit_document_text(doc, doc.text.size(), 0, "\n");
  recompute_document_lines(doc);
  EXPECT_EQ(doc.line_count, 4u);
  ASSERT_EQ(doc.fold_regions.size(), 1u);
  EXPECT_EQ(doc.fold_regions[0], (FoldRegion{"block", 1, 3, 0}));
  // A due time forces the regions to be found again (the way of a language found late).
  doc.language = "Python";
  // The language alone changes here; the count stays 4 and no due time is set, so the brace region
  // stays.
  recompute_document_lines(doc);
  EXPECT_EQ(doc.fold_regions.size(), 1u);
  doc.fold_regions_due = std::chrono::steady_clock::now();
  recompute_document_lines(doc);
  EXPECT_TRUE(doc.fold_regions.empty());  // nothing indented deeper
  // The due time is cleared once the regions are found, otherwise it would force another search on
  // later calls.
  EXPECT_FALSE(doc.fold_regions_due);
}

struct RegionCase {
  const char* name;
  std::string language;
  std::string text;
  // Each entry gives label, first line, last line and indent, with lines counted from 1 and both
  // ends included; for Markdown the last number is the heading level. Order matters, since whole
  // lists are compared.
  std::vector<FoldRegion> regions;
};

TEST(FoldRegions, FindersByLanguage) {
  std::vector<RegionCase> cases = {
      {"nested braces", "Rust", "function main() {\n    if (x) {\n    }\n}",
       {{"function main()", 1, 4, 0}, {"if (x)", 2, 3, 4}}},
      {"bare bracket and else", "C", "{\n  a\n} else {\n  b\n}\n",
       {{"block", 1, 3, 0}, {"} else", 3, 5, 0}}},
      {"bracket in a string", "C", "s = \"{\";\nx\ny\n", {}},
      {"escaped quote keeps the string open", "C", "s = \"a\\\" {\";\nx\n}\n", {}},
      {"apostrophe string", "C", "c = '{';\nx\n}", {}},
      {"string ends at line end", "C", "s = \"abc\nf {\n}", {{"f", 2, 3, 0}}},
      {"comment lines are skipped whole", "C", "// {\n# {\nx\n}", {}},
      {"comment after code counts", "C", "f() { // {\n}\n}", {{"f()", 1, 2, 0}, {"f()", 1, 3, 0}}},
      {"same line pair", "C", "{ }\nx", {}},
      {"unmatched closer ignored", "C", "}\nf {\n}", {{"f", 2, 3, 0}}},
      {"unclosed opener", "C", "f {\nx\n", {}},
      {"two openers on one line, inner first", "JavaScript", "a({ b: {\nx\n}})",
       {{"a(", 1, 3, 0}, {"a(", 1, 3, 0}}},
      {"tab indent counts one", "Go", "\tfunc {\n\t}\n", {{"func", 1, 2, 1}}},
      {"label before first bracket even inside a string", "C", "x = \"{\" + y {\n}",
       {{"x = \"", 1, 2, 0}}},
      {"indentation fallback for plain text", "Plain Text", "Intro\n  detail\n  more\nNext\n",
       {{"Intro", 1, 3, 0}}},
      {"python", "Python", "def f():\n    return 1\n\nx = 2", {{"def f():", 1, 2, 0}}},
      {"python lower case", "python", "def f():\n    return 1\n\nx = 2", {{"def f():", 1, 2, 0}}},
      {"yaml nested", "YAML", "a:\n  b:\n    c: 1\n  # note\n\nd: 2",
       {{"a:", 1, 3, 0}, {"b:", 2, 3, 2}}},
      {"indentation ignores braces", "Nim", "proc f() = {\n  x\n}", {{"proc f() = {", 1, 2, 0}}},
      {"name containing python uses braces", "Python Console", "def f():\n    x = {\n    }\n",
       {{"x =", 2, 3, 4}}},
      {"same text as python", "Python", "def f():\n    x = {\n    }\n", {{"def f():", 1, 3, 0}}},
      {"markdown", "Markdown", "# A\ntext\n## B\ntext\n# C",
       {{"# A", 1, 4, 1}, {"## B", 3, 4, 2}}},
      {"markdown deeper levels do not end", "Markdown", "## A\n### B\n####### seven\nx\n## C\ny",
       {{"## A", 1, 4, 2}, {"### B", 2, 4, 3}, {"## C", 5, 6, 2}}},
      {"markdown no space needed, leading space trimmed", "Markdown", "  #A\nx",
       {{"#A", 1, 2, 1}}},
      {"markdown code fence lines count", "Markdown", "# A\n```\n# not really\n```",
       {{"# A", 1, 2, 1}, {"# not really", 3, 4, 1}}},
  };
  for (const RegionCase& c : cases) EXPECT_EQ(regions_of(c.text, c.language), c.regions) << c.name;
}

TEST(FoldRegions, CarriageReturnLineEnds) {
  EXPECT_EQ(regions_of("f {\r\n  x\r\n}\r\n", "C"), (std::vector<FoldRegion>{{"f", 1, 3, 0}}));
  EXPECT_EQ(regions_of("def f():\r\n    x\r\n", "Python"), (std::vector<FoldRegion>{{"def f():", 1, 2, 0}}));
}

TEST(FoldRegions, UnicodeWhiteSpaceTrimsAndIndents) {
  // U+3000 and U+00A0 are white space (one character each); U+200B is not.
  EXPECT_EQ(regions_of("\u3000\u00A0f\u2003{\u3000\nx\n}", "C"), (std::vector<FoldRegion>{{"f", 1, 3, 2}}));
  EXPECT_EQ(regions_of("\u3000// {\nx\n}", "C"), (std::vector<FoldRegion>{}));
  // U+200B is not trimmed, so it becomes the label; otherwise the label would be "block".
  EXPECT_EQ(regions_of("\u200B{\nx\n}", "C"), (std::vector<FoldRegion>{{"\u200B", 1, 3, 0}}));
  EXPECT_EQ(regions_of("a\n\u3000b\n", "Python"), (std::vector<FoldRegion>{{"a", 1, 2, 0}}));
}

// Straightforward versions of the two stack-based finders, to check them on random input.
std::vector<FoldRegion> naive_indentation(const std::vector<std::string_view>& lines) {
  std::vector<FoldRegion> out;
  // Blank lines and "#" lines neither open, extend nor end a region.
  auto skip = [](std::string_view l) {
    std::string_view t = trim(l);
    return t.empty() || t[0] == '#';
  };
  // Counts characters, not bytes: U+3000 takes three bytes in UTF-8 but indents by one.
  auto indent = [](std::string_view l) {
    size_t n = 0;
    white_space_prefix(l, &n);
    return n;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (skip(lines[i])) continue;
    // Zero means no deeper line was found; a real end is at least 2, because j starts at i + 1 and
    // the stored number is j + 1.
    size_t end = 0;
    for (size_t j = i + 1; j < lines.size(); ++j) {
      if (skip(lines[j])) continue;
      if (indent(lines[j]) <= indent(lines[i])) break;
      end = j + 1;
    }
    if (end) out.push_back(FoldRegion{std::string(trim(lines[i])), i + 1, end, indent(lines[i])});
  }
  return out;
}

std::vector<FoldRegion> naive_headings(const std::vector<std::string_view>& lines) {
  std::vector<FoldRegion> out;
  auto hashes = [](std::string_view l) {
    std::string_view t = trim_start(l);
    size_t n = 0;
    while (n < t.size() && t[n] == '#') ++n;
    return n;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t level = hashes(lines[i]);
    // Seven or more hashes make no heading, so such a line opens nothing; it also ends nothing,
    // since h <= level fails for it below.
    if (level < 1 || level > 6) continue;
    size_t end = lines.size();
    for (size_t j = i + 1; j < lines.size(); ++j) {
      size_t h = hashes(lines[j]);
      // The test h >= 1 is needed because plain text has zero hashes and would otherwise end the
      // region.
      if (h >= 1 && h <= level) {
        // The zero-based index of the ending heading equals the one-based number of the line
        // before it, which is the region's last line.
        end = j;
        break;
      }
    }
    // A heading with no line of its own below it gives no region: a "# C" on the last of five
    // lines has i = 4 and end = 5.
    if (end > i + 1) out.push_back(FoldRegion{std::string(trim_start(lines[i])), i + 1, end, level});
  }
  return out;
}

TEST(FoldRegions, LinearFindersAgreeWithTheirDefinitionOnRandomText) {
  // The fixed seed makes the same texts in each run, so a failing round can be repeated.
  std::mt19937 rng(7);
  // Two pieces are joined per line, so "#" and "##" give level 3, while "###" and "#######" give
  // ten hashes and no heading.
  const char* pieces[] = {"", " ", "  ", "\t", "    ", "#", "##", "###", "#######", "x", "y z", "\u3000"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    size_t lines = rng() % 30;
    for (size_t i = 0; i < lines; ++i) {
      text += pieces[rng() % std::size(pieces)];
      text += pieces[rng() % std::size(pieces)];
      text += '\n';
    }
    auto split = split_fold_lines(text);
    ASSERT_EQ(indentation_fold_regions(split), naive_indentation(split)) << testing::PrintToString(text);
    ASSERT_EQ(heading_fold_regions(split), naive_headings(split)) << testing::PrintToString(text);
  }
}

// ---- large texts find their regions late ----------------------------------------------------------

// A text over the limit: `blocks` brace blocks of three lines each.
std::string large_text(size_t blocks) {
  std::string t;
  // Stops only when the text is over the limit and has at least `blocks` blocks, so large_text(0)
  // is the shortest run of blocks over the limit.
  for (size_t i = 0; t.size() <= FOLD_DEFER_BYTES || i < blocks; ++i) t += "block " + std::to_string(i) + " {\n  x;\n}\n";
  return t;
}

using Clock = std::chrono::steady_clock;

TEST(RecomputeDocumentLines, LargeTextsFindTheirRegionsOnceEditsSettle) {
  // The times passed below are offsets from t0, so the test checks the waiting without sleeping.
  const Clock::time_point t0 = Clock::now();
  Document doc = text_document(large_text(0), "C");
  // The first computation is done at once, whatever the size.
  ASSERT_FALSE(doc.fold_regions.empty());
  EXPECT_FALSE(doc.fold_regions_due);
  const std::vector<FoldRegion> before = doc.fold_regions;

  // A line break at the top: the count and the gutter follow at once, the regions wait.
  edit_document_text(doc, 0, 0, "\n");
  recompute_document_lines(doc, t0);
  EXPECT_EQ(doc.line_count, doc.line_starts.size());
  EXPECT_EQ(doc.fold_regions, before);
  ASSERT_TRUE(doc.fold_regions_due);
  EXPECT_EQ(*doc.fold_regions_due, t0 + FOLD_SETTLE);

  // Typing inside a line (the count stays) starts the wait again.
  edit_document_text(doc, 0, 0, "z");
  recompute_document_lines(doc, t0 + std::chrono::milliseconds(300));
  // The wait counts from the latest edit: 300 ms plus a FOLD_SETTLE of 500 ms, no longer from t0.
  EXPECT_EQ(*doc.fold_regions_due, t0 + std::chrono::milliseconds(800));
  recompute_document_lines(doc, t0 + std::chrono::milliseconds(700));  // no change, not due yet
  EXPECT_EQ(doc.fold_regions, before);

  // A call exactly at the due time already counts as due.
  recompute_document_lines(doc, t0 + std::chrono::milliseconds(800));
  EXPECT_FALSE(doc.fold_regions_due);
  EXPECT_EQ(doc.fold_regions, find_fold_regions(split_fold_lines(doc.text), "C"));
  EXPECT_EQ(doc.fold_regions.front().start_line, before.front().start_line + 1);
}

TEST(RecomputeDocumentLines, WaitingRegionsCanBeForcedAndSmallTextsNeverWait) {
  Document doc = text_document(large_text(0), "C");
  edit_document_text(doc, 0, 0, "\n\n");
  recompute_document_lines(doc);
  ASSERT_TRUE(doc.fold_regions_due);
  ensure_fold_regions(doc);
  EXPECT_FALSE(doc.fold_regions_due);
  EXPECT_EQ(doc.fold_regions.front().start_line, 3u);

  // A large text cut below the limit while its regions wait finds them at the next call.
  edit_document_text(doc, 0, 0, "\n");
  recompute_document_lines(doc);
  ASSERT_TRUE(doc.fold_regions_due);
  // Removes everything but the last 30 bytes, which leaves the text under the limit while a due
  // time is still set.
  edit_document_text(doc, 0, doc.text.size() - 30, "");
  recompute_document_lines(doc);
  EXPECT_FALSE(doc.fold_regions_due);
  EXPECT_EQ(doc.fold_regions, find_fold_regions(split_fold_lines(doc.text), "C"));

  Document small = text_document("a {\n}\n", "C");
  edit_document_text(small, 0, 0, "\n");
  recompute_document_lines(small);
  // The count changed here too, but a text this small gets its regions within the same call.
  EXPECT_FALSE(small.fold_regions_due);
  EXPECT_EQ(small.fold_regions.front().start_line, 2u);
}

}  // namespace
}  // namespace tarn
