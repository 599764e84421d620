// Folding: fold_block and its placeholder line. The fold commands over the window are tested in
// tests/window/fold_commands_test.cpp.
#include "folding/folding.h"

#include <gtest/gtest.h>

#include <random>

#include "document/document_edit.h"
#include "folding/fold_regions.h"
#include "support/text_document.h"

namespace tarn {
namespace {

// Written out rather than built with fold_placeholder, so the tests compare that function with a
// fixed text. The four spaces are indent 0 plus 4.
const std::string PH0_2 = "    /* \u22EF 2 lines folded \u22EF */";

Document text_document(std::string text, std::string language = "C") {
  return test::text_document(std::move(text), std::move(language));
}

TEST(FoldPlaceholder, IndentPlusFourAndTheCount) {
  EXPECT_EQ(fold_placeholder(0, 2), PH0_2);
  EXPECT_EQ(fold_placeholder(2, 1), "      /* \u22EF 1 lines folded \u22EF */");
  EXPECT_EQ(fold_placeholder(3, 10), "       /* \u22EF 10 lines folded \u22EF */");
}

TEST(FoldBlock, HidesTheInnerLinesAndKeepsTheClosingOne) {
  std::string text = "function main() {\n    a();\n    b();\n}\n";
  auto folded = fold_block(text, FoldRegion{"function main()", 1, 4, 0});
  ASSERT_TRUE(folded);
  EXPECT_EQ(folded->first, "function main() {\n" + PH0_2 + "\n}\n");
  EXPECT_EQ(folded->second, (FoldedBlock{"    a();\n    b();", PH0_2, 1, 4}));
  // The anchor is the byte offset where the placeholder line starts: "function main() {" has 17
  // bytes and its line feed makes 18.
  EXPECT_EQ(folded->second.anchor, 18u);
  EXPECT_EQ(folded->second.host, FOLD_IN_TEXT);
}

TEST(FoldBlock, Table) {
  struct Case {
    const char* name;
    std::string text;
    FoldRegion region;
    // No value means the region is refused; `hidden` is then not looked at.
    std::optional<std::string> folded;
    std::string hidden;
  };
  std::string ph1 = fold_placeholder(0, 1);
  std::vector<Case> cases = {
      {"two-line region hides its last line", "1\n2\n3\n4\n5\n6\n7", {"", 5, 6, 0}, "1\n2\n3\n4\n5\n" + ph1 + "\n7", "6"},
      {"indent 2", "a\nb\nc\nd", {"", 1, 3, 2}, "a\n      /* \u22EF 1 lines folded \u22EF */\nc\nd", "b"},
      {"heading level 3", "### h\nx\ny", {"", 1, 3, 3}, "### h\n       /* \u22EF 1 lines folded \u22EF */\ny", "x"},
      {"keeps a final line feed", "a\nb\nc\n", {"", 1, 3, 0}, "a\n" + ph1 + "\nc\n", "b"},
      {"adds none", "a\nb\nc", {"", 1, 3, 0}, "a\n" + ph1 + "\nc", "b"},
      {"crlf becomes lf everywhere", "a\r\nb\r\nc\r\nd\r\n", {"", 2, 4, 0}, "a\nb\n" + ph1 + "\nd\n", "c"},
      {"crlf hidden lines lose their cr", "a\r\nb\r\nc\r\nd", {"", 1, 4, 0}, "a\n" + PH0_2 + "\nd", "b\nc"},
      {"a last cr without lf stays", "a\nb\nc\r", {"", 1, 2, 0}, "a\n" + ph1 + "\nc\r", "b"},
      {"empty hidden lines", "{\n\n\n}", {"", 1, 4, 0}, "{\n" + PH0_2 + "\n}", "\n"},
      {"start not before end", "a\nb\nc", {"", 2, 2, 0}, std::nullopt, ""},
      {"end beyond the lines", "a\nb\nc\n", {"", 1, 4, 0}, std::nullopt, ""},
      {"empty text", "", {"", 1, 2, 0}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    auto folded = fold_block(c.text, c.region);
    ASSERT_EQ(folded.has_value(), c.folded.has_value()) << c.name;
    if (!folded) continue;
    EXPECT_EQ(folded->first, *c.folded) << c.name;
    EXPECT_EQ(folded->second.hidden_text, c.hidden) << c.name;
    EXPECT_EQ(folded->second.start_line, c.region.start_line) << c.name;
    EXPECT_EQ(folded->second.end_line, c.region.end_line) << c.name;
  }
}

TEST(FoldStack, FoldAllMatchesOneFoldAfterAnotherOnRandomText) {
  std::mt19937 rng(11);
  // Brackets inside strings and after "//" are mixed with real ones, so the finders meet openers
  // that count and others that do not.
  const char* pieces[] = {"{", "}", "x", "  ", "\"{\"", "// {", "} else {", ""};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    size_t lines = 1 + rng() % 25;
    for (size_t i = 0; i < lines; ++i) {
      text += std::string(rng() % 3, ' ');
      text += pieces[rng() % std::size(pieces)];
      text += pieces[rng() % std::size(pieces)];
      // Each line but the last gets a line end, the last one about half the time; roughly one end
      // in five is "\r\n".
      if (i + 1 < lines || rng() % 2) text += rng() % 5 ? "\n" : "\r\n";
    }
    Document doc = text_document(text, rng() % 4 ? "C" : "Python");
    std::vector<FoldRegion> reversed(doc.fold_regions.rbegin(), doc.fold_regions.rend());

    std::string expected = text;
    std::vector<FoldedBlock> expected_blocks;
    for (const FoldRegion& r : reversed) {
      // The region's line numbers come from the unfolded text but are applied to the text as
      // earlier folds left it. A region that no longer fits is refused and adds no block, and
      // fold_regions_into must do the same.
      if (auto f = fold_block(expected, r)) {
        expected = f->first;
        expected_blocks.push_back(f->second);
      }
    }
    fold_regions_into(doc, reversed);
    ASSERT_EQ(doc.text, expected) << testing::PrintToString(text);
    ASSERT_EQ(doc.folded_blocks, expected_blocks) << testing::PrintToString(text);

    // In list order (start lines ascending) the same holds, one fold at a time.
    {
      // A fresh document is needed because doc is already folded by now.
      Document again = text_document(text, doc.language);
      std::string sequential = text;
      std::vector<FoldedBlock> sequential_blocks;
      for (const FoldRegion& r : again.fold_regions) {
        if (auto f = fold_block(sequential, r)) {
          sequential = f->first;
          sequential_blocks.push_back(f->second);
        }
      }
      // A copy, so that the list passed in is not the document's own while the document is being
      // changed.
      std::vector<FoldRegion> in_order = again.fold_regions;
      fold_regions_into(again, in_order);
      ASSERT_EQ(again.text, sequential) << testing::PrintToString(text);
      ASSERT_EQ(again.folded_blocks, sequential_blocks) << testing::PrintToString(text);
      std::string lf_again;
      for (std::string_view l : split_fold_lines(text)) lf_again += std::string(l) + "\n";
      // The loop ends each line with "\n", so the last one is taken off when the text had none.
      // The text can be empty, and back() must not be called then.
      if (!text.empty() && text.back() != '\n') lf_again.pop_back();
      ASSERT_EQ(expanded_text(again), sequential_blocks.empty() ? text : lf_again) << testing::PrintToString(text);
    }

    std::string lf;
    for (std::string_view l : split_fold_lines(text)) lf += std::string(l) + "\n";
    if (!text.empty() && text.back() != '\n') lf.pop_back();
    // A successful fold turns the whole text's line ends into "\n"; with no fold the text keeps
    // its "\r\n".
    std::string original = expected_blocks.empty() ? text : lf;
    ASSERT_EQ(expanded_text(doc), original) << testing::PrintToString(text);
    // Unfolding one at a time in a random order gives the same text in the end.
    while (!doc.folded_blocks.empty()) {
      // The block picked may have its placeholder inside the hidden text of another one, so
      // unfolding has to work there as well.
      size_t k = rng() % doc.folded_blocks.size();
      unfold_block(doc, k);
      // Unfolding moves text from hidden to visible, so the expanded text must stay the same after
      // each step.
      ASSERT_EQ(expanded_text(doc), original) << testing::PrintToString(text);
    }
    ASSERT_EQ(doc.text, original);
  }
}

}  // namespace
}  // namespace tarn
