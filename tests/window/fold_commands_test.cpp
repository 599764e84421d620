// The fold commands over the window: fold column clicks, fold/unfold at the cursor and
// everywhere, with the status line and the undo history that follow.
#include "window/fold_commands.h"

#include <gtest/gtest.h>

#include <random>

#include "document/document_edit.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "window/app_state.h"
#include "support/text_document.h"

namespace tarn {
namespace {

const std::string PH0_2 = "    /* \u22EF 2 lines folded \u22EF */";

Document text_document(std::string text, std::string language = "C") {
  return test::text_document(std::move(text), std::move(language));
}

AppState app_with(std::string text, std::string language = "C") {
  AppState app;
  app.documents.push_back(text_document(std::move(text), std::move(language)));
  activate_position(app, 0);
  return app;
}

// An editor with some undo history for the active document.
EditorState& editor_with_history(AppState& app) {
  EditorState& state = app.editors[app.active().id];
  state.history.undo.push_back(UndoStep{});
  state.history.redo.push_back(UndoStep{});
  return state;
}

TEST(FoldCommands, FoldAndUnfoldAtCursorRoundTrip) {
  std::string text = "function main() {\n    if (x) {\n        y();\n    }\n}\n";
  AppState app = app_with(text);
  EditorState& editor = editor_with_history(app);
  app.cursor_info.line = 3;  // inside the inner block
  fold_at_cursor(app);
  EXPECT_EQ(app.status_message, "Folded block at line 2");
  EXPECT_EQ(app.active().text, "function main() {\n    if (x) {\n        /* \u22EF 1 lines folded \u22EF */\n    }\n}\n");
  EXPECT_TRUE(editor.history.undo.empty());
  EXPECT_TRUE(editor.history.redo.empty());
  EXPECT_FALSE(is_modified(app.active()));
  EXPECT_EQ(app.active().line_count, 6u);

  editor_with_history(app);
  app.cursor_info.line = 2;
  unfold_at_cursor(app);
  EXPECT_EQ(app.status_message, "Unfolded block at line 2");
  EXPECT_EQ(app.active().text, text);
  EXPECT_TRUE(app.active().folded_blocks.empty());
  EXPECT_TRUE(app.editors[app.active().id].history.undo.empty());
  EXPECT_FALSE(is_modified(app.active()));
}

TEST(FoldCommands, CursorOnTheOuterHeaderFoldsTheOuterBlock) {
  AppState app = app_with("f {\n  g {\n    x\n  }\n}");
  app.cursor_info.line = 1;
  fold_at_cursor(app);
  EXPECT_EQ(app.status_message, "Folded block at line 1");
  EXPECT_EQ(app.active().text, "f {\n    /* \u22EF 3 lines folded \u22EF */\n}");
}

TEST(FoldCommands, NothingToFoldOrUnfoldIsSilent) {
  AppState app = app_with("plain");
  app.status_message = "before";
  app.cursor_info.line = 1;
  fold_at_cursor(app);
  unfold_at_cursor(app);
  EXPECT_EQ(app.status_message, "before");
  EXPECT_EQ(app.active().text, "plain");
  // The cursor outside every region.
  AppState two = app_with("f {\n}\nx\ny");
  two.status_message = "before";
  two.cursor_info.line = 4;
  fold_at_cursor(two);
  EXPECT_EQ(two.status_message, "before");
}

TEST(FoldCommands, UnfoldAtCursorWithoutABlockThereUnfoldsTheNewest) {
  std::string text = "a {\n  1\n  2\n}\nb {\n  3\n}\n";
  AppState app = app_with(text);
  fold_all(app);
  ASSERT_EQ(app.active().folded_blocks.size(), 2u);
  app.cursor_info.line = 4;
  unfold_at_cursor(app);
  EXPECT_EQ(app.status_message, "Unfolded block");
  ASSERT_EQ(app.active().folded_blocks.size(), 1u);
  EXPECT_EQ(app.active().folded_blocks[0].start_line, 5u);  // the older one (folded first) stays
  unfold_at_cursor(app);
  EXPECT_EQ(app.active().text, text);
}

TEST(FoldCommands, FoldAllAndUnfoldAllCutTheUndoHistory) {
  AppState app = app_with("a {\n  1\n}\n");
  EditorState& editor = editor_with_history(app);
  fold_all(app);
  EXPECT_TRUE(editor.history.undo.empty());
  EXPECT_TRUE(editor.history.redo.empty());
  editor_with_history(app);
  unfold_all(app);
  EXPECT_TRUE(editor.history.undo.empty());
  EXPECT_EQ(app.active().text, "a {\n  1\n}\n");
}

TEST(FoldCommands, FoldAllUnfoldAllStatusEvenWithNothingToDo) {
  AppState app = app_with("x");
  fold_all(app);
  EXPECT_EQ(app.status_message, "Folded all blocks");
  unfold_all(app);
  EXPECT_EQ(app.status_message, "Unfolded all blocks");
  EXPECT_EQ(app.active().text, "x");
}

TEST(FoldCommands, FoldAllUsesTheRecordedLineNumbers) {
  // The outer region keeps its old end line, so after the inner folds its fold reaches further
  // down than the block: here the text has become too short and it folds nothing.
  std::string text = "f {\n  g {\n    1\n    2\n  }\n}\n";
  AppState app = app_with(text);
  fold_all(app);
  EXPECT_EQ(app.active().text, "f {\n  g {\n      /* \u22EF 2 lines folded \u22EF */\n  }\n}\n");
  ASSERT_EQ(app.active().folded_blocks.size(), 1u);
  unfold_all(app);
  EXPECT_EQ(app.active().text, text);
}

TEST(FoldCommands, FoldColumnClickFoldsThenUnfolds) {
  std::string text = "a {\n  1\n  2\n}\n";
  AppState app = app_with(text);
  EditorState& editor = editor_with_history(app);
  fold_column_click(app, app.documents[0].id, 3);  // no block, no region starts there
  EXPECT_EQ(app.active().text, text);
  EXPECT_FALSE(editor.history.undo.empty());
  fold_column_click(app, app.documents[0].id, 1);
  EXPECT_EQ(app.status_message, "Folded block at line 1");
  EXPECT_TRUE(editor.history.undo.empty());
  EXPECT_TRUE(is_folded_line(app.active(), 1));
  EXPECT_FALSE(is_folded_line(app.active(), 2));
  fold_column_click(app, app.documents[0].id, 1);
  EXPECT_EQ(app.status_message, "Unfolded block at line 1");
  EXPECT_EQ(app.active().text, text);
  EXPECT_FALSE(is_folded_line(app.active(), 1));
}

TEST(FoldStack, IdenticalSiblingPlaceholdersEachComeBackInTheirOwnPlace) {
  std::string text = "a {\n  one\n}\nb {\n  two\n}\nc {\n  three\n}\n";
  for (int way = 0; way < 4; ++way) {
    AppState app = app_with(text);
    fold_all(app);
    Document& doc = app.active();
    ASSERT_EQ(doc.folded_blocks.size(), 3u);
    EXPECT_EQ(doc.folded_blocks[0].placeholder, doc.folded_blocks[2].placeholder);
    EXPECT_FALSE(is_modified(doc));
    EXPECT_EQ(expanded_text(doc), text);
    switch (way) {
      case 0: fold_column_click(app, app.documents[0].id, 4); break;   // the middle one by click
      case 1: app.cursor_info.line = 1; unfold_at_cursor(app); break;
      case 2: unfold_block(doc, 0); break;           // the oldest (last in the text) first
      case 3: unfold_all(app); break;
    }
    EXPECT_EQ(expanded_text(doc), text) << way;
    unfold_all(app);
    EXPECT_EQ(doc.text, text) << way;
    EXPECT_FALSE(is_modified(doc));
  }
}

TEST(FoldStack, OlderBlockHiddenByALaterOneStaysUntilItCanComeBack) {
  std::string text = "f {\n  g {\n    1\n    2\n  }\n  h\n}\n";
  AppState app = app_with(text);
  Document& doc = app.active();
  ASSERT_TRUE(fold_regions_into(doc, {FoldRegion{"g", 2, 5, 2}}));  // inner: lines 3-4
  recompute_document_lines(doc);
  ASSERT_TRUE(fold_regions_into(doc, {FoldRegion{"f", 1, 6, 0}}));  // outer hides the inner placeholder
  EXPECT_EQ(doc.text, "f {\n    /* \u22EF 4 lines folded \u22EF */\n}\n");
  EXPECT_EQ(doc.folded_blocks[0].host, 1u);

  // Out of order: the inner block cannot come back yet, and nothing is lost.
  EXPECT_FALSE(unfold_block(doc, 0));
  ASSERT_EQ(doc.folded_blocks.size(), 2u);
  EXPECT_EQ(expanded_text(doc), text);
  EXPECT_FALSE(is_modified(doc));
  // A click on its recorded line does nothing (no region starts there in the folded text).
  std::string folded = doc.text;
  fold_column_click(app, app.documents[0].id, 2);
  EXPECT_EQ(doc.text, folded);
  EXPECT_EQ(doc.folded_blocks.size(), 2u);
  // At the cursor on the inner block's recorded line it is passed over: the newest comes back.
  app.cursor_info.line = 2;
  unfold_at_cursor(app);
  EXPECT_EQ(app.status_message, "Unfolded block");
  EXPECT_EQ(doc.text, "f {\n  g {\n      /* \u22EF 2 lines folded \u22EF */\n  }\n  h\n}\n");
  unfold_at_cursor(app);
  EXPECT_EQ(app.status_message, "Unfolded block at line 2");
  EXPECT_EQ(doc.text, text);
}

TEST(FoldStack, FoldingAFoldedRegionAgainAndUnfoldingInReverse) {
  std::string text = "a {\n  1\n  2\n}";
  AppState app = app_with(text);
  app.cursor_info.line = 1;
  fold_at_cursor(app);
  fold_at_cursor(app);  // the region is found again (3 lines): hides the placeholder
  EXPECT_EQ(app.active().text, "a {\n    /* \u22EF 1 lines folded \u22EF */\n}");
  unfold_at_cursor(app);
  EXPECT_EQ(app.active().text, "a {\n" + PH0_2 + "\n}");
  unfold_at_cursor(app);
  EXPECT_EQ(app.active().text, text);
}

TEST(FoldStack, RoundTripsByteForByte) {
  struct Case {
    const char* name;
    std::string language;
    std::string text;
  };
  std::vector<Case> cases = {
      {"c-like", "C", "int main() {\n  if (a) {\n    b();\n  } else {\n    c();\n  }\n  return 0;\n}\n"},
      {"no final line feed", "C", "x {\n  y {\n    z\n  }\n}"},
      {"json", "JSON", "{\n  \"a\": {\n    \"b\": [1, 2]\n  },\n  \"c\": {\n    \"d\": {}\n  }\n}\n"},
      {"python", "Python", "class A:\n    def f(self):\n        return 1\n\n    def g(self):\n        pass\nx = 1\n"},
      {"markdown", "Markdown", "# A\ntext\n## B\nmore\n### C\nx\n# D\ny\n"},
      {"unicode", "C", "\u00E9t\u00E9 {\n  \U0001F600 {\n    \u3000x\n  }\n}\n"},
  };
  for (const Case& c : cases) {
    AppState app = app_with(c.text, c.language);
    fold_all(app);
    EXPECT_NE(app.active().text, c.text) << c.name;
    EXPECT_EQ(expanded_text(app.active()), c.text) << c.name;
    EXPECT_FALSE(is_modified(app.active())) << c.name;
    unfold_all(app);
    EXPECT_EQ(app.active().text, c.text) << c.name;
    EXPECT_TRUE(app.active().folded_blocks.empty()) << c.name;
    EXPECT_FALSE(is_modified(app.active())) << c.name;
    // Twice: the second fold all folds the placeholders' regions again.
    fold_all(app);
    fold_all(app);
    EXPECT_EQ(expanded_text(app.active()), c.text) << c.name;
    unfold_all(app);
    EXPECT_EQ(app.active().text, c.text) << c.name;
  }
}

TEST(FoldStack, CarriageReturnTextComesBackWithLineFeeds) {
  std::string crlf = "a {\r\n  b\r\n  c\r\n}\r\n";
  std::string lf = "a {\n  b\n  c\n}\n";
  AppState app = app_with(crlf);
  fold_all(app);
  // The saved file has "\r\n"; a save now would write "\n": the document is modified.
  EXPECT_EQ(expanded_text(app.active()), lf);
  EXPECT_TRUE(is_modified(app.active()));
  unfold_all(app);
  EXPECT_EQ(app.active().text, lf);
  EXPECT_TRUE(is_modified(app.active()));
}

TEST(FoldStack, EditsAboveAndBetweenBlocksKeepEachBlockInItsPlace) {
  std::string text = "a {\n  one\n}\nb {\n  two\n}\n";
  AppState app = app_with(text);
  Document& doc = app.active();
  fold_all(app);
  // Lines typed above and between the folded blocks.
  edit_document_text(doc, 0, 0, "top\n");
  size_t between = doc.text.find("}\nb") + 2;
  edit_document_text(doc, between, 0, "mid\n");
  EXPECT_EQ(expanded_text(doc), "top\na {\n  one\n}\nmid\nb {\n  two\n}\n");
  ASSERT_TRUE(unfold_block(doc, 1));  // the first block: its start line is stale now
  EXPECT_EQ(doc.text, "top\na {\n  one\n}\nmid\nb {\n" + fold_placeholder(0, 1) + "\n}\n");
  unfold_all(app);
  EXPECT_EQ(doc.text, "top\na {\n  one\n}\nmid\nb {\n  two\n}\n");
}

TEST(FoldStack, WholeTextReplacementKeepsAnchorsOutsideTheChange) {
  std::string text = "a {\n  one\n}\nb {\n  two\n}\n";
  AppState app = app_with(text);
  Document& doc = app.active();
  fold_all(app);
  std::string changed = doc.text;
  changed.insert(0, "x");                             // before both
  changed.insert(changed.find("}\nb") + 2, "mid\n");  // between them
  set_document_text(doc, changed);
  EXPECT_EQ(expanded_text(doc), "xa {\n  one\n}\nmid\nb {\n  two\n}\n");
}

TEST(FoldStack, AnEditedAwayPlaceholderDropsItsBlock) {
  std::string text = "a {\n  one\n}\nb {\n  two\n}\n";
  AppState app = app_with(text);
  Document& doc = app.active();
  fold_all(app);
  size_t at = doc.text.find("/*");
  edit_document_text(doc, at, 2, "XX");  // the first placeholder line is no longer one
  EXPECT_EQ(expanded_text(doc), doc.text.substr(0, doc.text.find("b {")) + "b {\n  two\n}\n");
  EXPECT_TRUE(is_modified(doc));
  app.cursor_info.line = 99;
  unfold_at_cursor(app);  // newest: b's block
  unfold_at_cursor(app);  // a's block is nowhere: it goes, the text stays
  EXPECT_TRUE(doc.folded_blocks.empty());
  EXPECT_NE(doc.text.find("XX"), std::string::npos);
}

TEST(FoldStack, LostAnchorIsFoundNearItsRecordedLine) {
  std::string text = "a {\n  one\n}\nb {\n  two\n}\n";
  AppState app = app_with(text);
  Document& doc = app.active();
  fold_all(app);
  for (FoldedBlock& b : doc.folded_blocks) b.anchor = NO_FOLD_ANCHOR;  // as if nobody tracked them
  EXPECT_EQ(expanded_text(doc), text);
  unfold_all(app);
  EXPECT_EQ(doc.text, text);
}

TEST(FoldStack, UnfoldBlocksTouchingPlaceholderLines) {
  std::string text = "a {\n  one\n}\nb {\n  two\n}\n";
  AppState app = app_with(text);
  Document& doc = app.active();
  fold_all(app);
  std::string folded = doc.text;
  size_t first = folded.find("    /*");
  size_t first_end = folded.find('\n', first);
  // Typing at the end of the header line before it does not touch it.
  EXPECT_FALSE(unfold_blocks_touching(doc, first - 2, first - 2));
  EXPECT_EQ(doc.text, folded);
  // Removing the line feed before it does; so does typing at its end.
  EXPECT_TRUE(unfold_blocks_touching(doc, first - 1, first));
  EXPECT_EQ(doc.folded_blocks.size(), 1u);
  AppState again = app_with(text);
  fold_all(again);
  EXPECT_TRUE(unfold_blocks_touching(again.active(), first_end, first_end));
  // A range over both placeholders unfolds both.
  AppState both = app_with(text);
  fold_all(both);
  EXPECT_TRUE(unfold_blocks_touching(both.active(), 0, both.active().text.size()));
  EXPECT_EQ(both.active().text, text);
  EXPECT_TRUE(both.active().folded_blocks.empty());
}

// fold_regions_into must give what folding one region after the other with fold_block gives.

}  // namespace
}  // namespace tarn
