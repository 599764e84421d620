// The document record: its id, the untitled values, is_modified and document_title.
#include "document/document.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "document/document_edit.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"

namespace tarn {
namespace {

// Checks the document record by itself, with no window or real file behind it: ids stay unique
// across threads and moves, a fresh document has known values, and the modified state and title
// follow from the fields. The modified checks compare two texts, the current one and the saved
// one, which edit_document_text, set_document_text and set_saved_text change. Where folds are
// involved, recompute_document_lines has to run before fold_regions_into, because the regions to
// fold are read from the document.
TEST(DocumentId, EachDocumentGetsItsOwnIdWhichStaysThroughMoves) {
  // Made on several threads at once, as viewers and tests may: no id given twice, none 0.
  std::vector<std::vector<DocumentId>> made(4);
  std::vector<std::thread> threads;
  // Each thread fills its own inner vector, and the outer one gets its final size before any
  // thread starts, so the captured references stay valid and no lock is needed here.
  for (auto& ids : made)
    threads.emplace_back([&ids] {
      for (int i = 0; i < 500; ++i) ids.push_back(new_untitled_document().id);
    });
  // The joins must come before the lists are read, and destroying a thread that is still joinable
  // would end the program.
  for (auto& t : threads) t.join();
  std::set<DocumentId> seen;
  for (const auto& ids : made)
    for (DocumentId id : ids) {
      EXPECT_NE(id, DocumentId{});
      // The insert reports false for an id already in the set, so one repeat among the 4 * 500 ids
      // fails here.
      EXPECT_TRUE(seen.insert(id).second) << id.value;
    }

  std::vector<Document> tabs;
  tabs.push_back(new_untitled_document());
  tabs.push_back(new_untitled_document());
  const DocumentId second = tabs[1].id;
  tabs.erase(tabs.begin());  // the second tab moves into the first slot
  EXPECT_EQ(tabs[0].id, second);
  EXPECT_GT(new_untitled_document().id, second) << "ids are never given again";
}

TEST(NewUntitledDocument, HasTheUntitledValues) {
  Document doc = new_untitled_document();
  EXPECT_FALSE(doc.path);
  EXPECT_TRUE(doc.is_text());
  EXPECT_EQ(doc.text, "");
  EXPECT_EQ(saved_text_of(doc), "");
  EXPECT_EQ(doc.language, "Plain Text");
  EXPECT_EQ(doc.line_count, 1u);
  EXPECT_TRUE(doc.fold_regions.empty());
  EXPECT_TRUE(doc.folded_blocks.empty());
  EXPECT_TRUE(doc.git_marks.empty());
  EXPECT_FALSE(doc.modified_time);
  EXPECT_FALSE(doc.git_marks_refreshed);
  EXPECT_FALSE(doc.read_only);
  EXPECT_FALSE(doc.changed_on_disk);
  EXPECT_EQ(doc.markdown_mode, MarkdownMode::Source);
  EXPECT_FALSE(doc.markdown_cache);
  // An empty text still has one line, starting at byte 0, which agrees with the line count of 1
  // above.
  EXPECT_EQ(doc.line_starts, std::vector<uint32_t>{0});
  EXPECT_FALSE(is_modified(doc));
}

TEST(IsModified, TypingAndDeletingACharacter) {
  Document doc = new_untitled_document();
  edit_document_text(doc, 0, 0, "x");
  EXPECT_TRUE(is_modified(doc));
  // Two edits have been made by now, yet the text is empty again like the saved one: the bytes
  // decide, not the number of edits.
  edit_document_text(doc, 0, 1, "");
  EXPECT_FALSE(is_modified(doc));
}

TEST(IsModified, EditBackToTheSavedText) {
  Document doc = new_untitled_document();
  set_saved_text(doc, "hello\nworld\n");
  set_document_text(doc, "hello\nworld\n");
  EXPECT_FALSE(is_modified(doc));
  // Byte 6 is just after "hello\n", and the 5 bytes removed are "world".
  edit_document_text(doc, 6, 5, "there");
  EXPECT_TRUE(is_modified(doc));
  edit_document_text(doc, 6, 5, "world");  // undo writes the old bytes back
  EXPECT_FALSE(is_modified(doc));
  // Saving makes the current text the saved one.
  edit_document_text(doc, 0, 0, "> ");
  EXPECT_TRUE(is_modified(doc));
  set_saved_text(doc, doc.text);
  EXPECT_FALSE(is_modified(doc));
}

TEST(IsModified, FoldedBlocksAreExpandedBeforeTheComparison) {
  std::string text = "a {\n  same\n}\nb {\n  same\n}\n";
  Document doc = new_untitled_document();
  doc.language = "C";
  set_saved_text(doc, text);
  set_document_text(doc, text);
  recompute_document_lines(doc);
  fold_regions_into(doc, {doc.fold_regions.rbegin(), doc.fold_regions.rend()});
  ASSERT_EQ(doc.folded_blocks.size(), 2u);
  // Equal bodies give equal placeholders, so expanding the blocks can't count on a placeholder's
  // text being unique.
  EXPECT_EQ(doc.folded_blocks[0].placeholder, doc.folded_blocks[1].placeholder);
  EXPECT_NE(doc.text, text);
  EXPECT_FALSE(is_modified(doc));
  // An edit outside the blocks is a change; taking it back is not.
  edit_document_text(doc, 0, 0, "x");
  EXPECT_TRUE(is_modified(doc));
  edit_document_text(doc, 0, 1, "");
  EXPECT_FALSE(is_modified(doc));
  ASSERT_TRUE(unfold_block(doc, 1));
  // One block is open and the other still folded here, and the mixed state must compare equal to
  // the saved text too.
  EXPECT_FALSE(is_modified(doc));
  ASSERT_TRUE(unfold_block(doc, 0));
  EXPECT_EQ(doc.text, text);
  EXPECT_FALSE(is_modified(doc));
}

TEST(IsModified, ViewerDocumentsNeverAre) {
  for (int kind = 0; kind < 3; ++kind) {
    Document doc = new_untitled_document();
    if (kind == 0) doc.kind = ImageView{};
    if (kind == 1) doc.kind = PdfView{};
    if (kind == 2) doc.kind = DiffPayload{"/p/a.txt", "a.txt", {}};
    doc.read_only = true;
    EXPECT_FALSE(is_modified(doc));
  }
}

TEST(DocumentTitle, NameDiffOrUntitled) {
  struct Case {
    std::optional<std::filesystem::path> path;
    std::string title;
  };
  // A path that ends in "..", a bare root or a lone "." has no name to show and falls back to
  // "untitled". A trailing slash or "/." is passed over, so "/home/u/dir/" still gives "dir". A
  // byte that is not valid UTF-8, such as 0xFF, turns into U+FFFD.
  std::vector<Case> cases = {
      {std::nullopt, "untitled"},
      {"/home/u/src/main.rs", "main.rs"},
      {"notes/plan.md", "plan.md"},
      {"/home/u/..", "untitled"},
      {"..", "untitled"},
      {"/", "untitled"},
      {".", "untitled"},
      {"/home/u/dir/", "dir"},
      {"/home/u/dir/.", "dir"},
      {"/tmp/caf\xC3\xA9", "caf\u00E9"},
      {"/tmp/bad\xFFname", "bad\uFFFDname"},
  };
  for (const Case& c : cases) {
    Document doc = new_untitled_document();
    doc.path = c.path;
    EXPECT_EQ(document_title(doc), c.title) << (c.path ? c.path->native() : "none");
  }
  Document image = new_untitled_document();
  image.kind = ImageView{};
  image.path = "/pics/cat.png";
  EXPECT_EQ(document_title(image), "cat.png");
  Document diff = new_untitled_document();
  diff.path = "/p/src/a.c";
  // The title comes from the payload's second field: the path alone would have given "a.c".
  diff.kind = DiffPayload{"/p/src/a.c", "src/a.c", {}};
  EXPECT_EQ(document_title(diff), "Diff: src/a.c");
}

}  // namespace
}  // namespace tarn
