// The edit helpers: line starts, the change log, revisions and the folded blocks' anchors.
#include "document/document_edit.h"

#include <gtest/gtest.h>

#include <random>

#include "folding/fold_regions.h"
#include "folding/folding.h"

namespace tarn {
namespace {

std::vector<uint32_t> line_starts_of(const std::string& text) {
  std::vector<uint32_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  return starts;
}

TEST(EditDocumentText, RandomEditsKeepLineStartsRight) {
  std::mt19937 rng(3);
  const char* inserts[] = {"", "a", "\n", "\n\n", "x\ny", "\r\n", "\u00E9\n", "abc"};
  Document doc = new_untitled_document();
  set_document_text(doc, "one\ntwo\n\nthree");
  for (int i = 0; i < 3000; ++i) {
    size_t pos = rng() % (doc.text.size() + 3);       // sometimes beyond the end: clamped
    size_t remove = rng() % 6;
    std::string insert = inserts[rng() % std::size(inserts)];
    std::string expected = doc.text;
    size_t p = std::min(pos, expected.size());
    expected.replace(p, std::min(remove, expected.size() - p), insert);
    edit_document_text(doc, pos, remove, insert);
    ASSERT_EQ(doc.text, expected);
    ASSERT_EQ(doc.line_starts, line_starts_of(doc.text)) << i;
  }
}

TEST(EditDocumentText, LogsChangesAndBumpsTheRevision) {
  Document doc = new_untitled_document();
  set_document_text(doc, "hello");
  uint64_t r = doc.revision;
  edit_document_text(doc, 5, 0, " world");
  EXPECT_EQ(doc.revision, r + 1);
  ASSERT_FALSE(doc.changes.empty());
  EXPECT_EQ(doc.changes.back().revision, doc.revision);
  EXPECT_EQ(doc.changes.back().pos, 5u);
  EXPECT_EQ(doc.changes.back().removed, 0u);
  EXPECT_EQ(doc.changes.back().inserted, 6u);
  // An edit that changes nothing is not one.
  edit_document_text(doc, 3, 0, "");
  EXPECT_EQ(doc.revision, r + 1);
  // A clamped removal logs what was really removed.
  edit_document_text(doc, 8, 100, "");
  EXPECT_EQ(doc.text, "hello wo");
  EXPECT_EQ(doc.changes.back().removed, 3u);
  // The log keeps the latest changes only.
  for (int i = 0; i < 300; ++i) edit_document_text(doc, 0, 0, "x");
  EXPECT_EQ(doc.changes.size(), TEXT_CHANGE_LOG);
  EXPECT_EQ(doc.changes.back().revision, doc.revision);
}

TEST(SetDocumentText, RebuildsLineStartsAndLogsAWholeReplacement) {
  Document doc = new_untitled_document();
  set_document_text(doc, "a\nb\n");
  EXPECT_EQ(doc.line_starts, (std::vector<uint32_t>{0, 2, 4}));
  uint64_t r = doc.revision;
  set_document_text(doc, "xyz");
  EXPECT_EQ(doc.revision, r + 1);
  EXPECT_EQ(doc.line_starts, std::vector<uint32_t>{0});
  EXPECT_EQ(doc.changes.back().pos, 0u);
  EXPECT_EQ(doc.changes.back().removed, 4u);
  EXPECT_EQ(doc.changes.back().inserted, 3u);
  r = doc.revision;
  set_saved_text(doc, "xyz");
  EXPECT_EQ(doc.revision, r + 1);
}

TEST(EditDocumentText, PlaceholderAnchorsMoveWithEditsBeforeThem) {
  Document doc = new_untitled_document();
  doc.language = "C";
  set_document_text(doc, "a {\n  x\n}\n");
  recompute_document_lines(doc);
  ASSERT_EQ(fold_regions_into(doc, doc.fold_regions), 1u);
  size_t anchor = doc.folded_blocks[0].anchor;
  EXPECT_EQ(doc.text.compare(anchor, doc.folded_blocks[0].placeholder.size(), doc.folded_blocks[0].placeholder), 0);
  edit_document_text(doc, 0, 0, "// hi\n");
  EXPECT_EQ(doc.folded_blocks[0].anchor, anchor + 6);
  edit_document_text(doc, doc.text.size(), 0, "tail\n");  // after it: stays
  EXPECT_EQ(doc.folded_blocks[0].anchor, anchor + 6);
  edit_document_text(doc, anchor + 6 + 2, 1, "");  // inside it: no longer known
  EXPECT_EQ(doc.folded_blocks[0].anchor, NO_FOLD_ANCHOR);
}

}  // namespace
}  // namespace tarn

namespace tarn {
namespace {

// A text just read is its own saved copy; the first change of any kind makes the copy, and the
// document is modified exactly while the text differs from it.
TEST(SetTextAsSaved, TheTextIsTheSavedCopyUntilTheFirstChange) {
  using Change = void (*)(Document&);
  const std::pair<const char*, Change> changes[] = {
      {"edit", [](Document& d) { edit_document_text(d, 0, 0, "x"); }},
      {"replace", [](Document& d) { set_document_text(d, "other\n"); }},
  };
  for (const auto& [name, change] : changes) {
    Document doc = new_untitled_document();
    set_text_as_saved(doc, "one\ntwo\n");
    EXPECT_TRUE(doc.saved_is_text) << name;
    EXPECT_TRUE(doc.saved_text.empty()) << name << ": not held twice";
    EXPECT_EQ(saved_text_of(doc), "one\ntwo\n");
    EXPECT_FALSE(is_modified(doc));
    change(doc);
    EXPECT_FALSE(doc.saved_is_text) << name;
    EXPECT_EQ(saved_text_of(doc), "one\ntwo\n") << name;
    EXPECT_TRUE(is_modified(doc)) << name;
    set_document_text(doc, "one\ntwo\n");
    EXPECT_FALSE(is_modified(doc)) << name << ": back to what the file holds";
  }
  // A later save gives the document a copy of its own again.
  Document doc = new_untitled_document();
  set_text_as_saved(doc, "a\n");
  set_saved_text(doc, "b\n");
  EXPECT_FALSE(doc.saved_is_text);
  EXPECT_EQ(saved_text_of(doc), "b\n");
  EXPECT_TRUE(is_modified(doc));
}

}  // namespace
}  // namespace tarn
