// Editing through the editor: typing, deleting, undo grouping, undo safety.
#include "editor/editor_edit.h"

#include <gtest/gtest.h>

#include "document/document_edit.h"
#include "support/fixtures.h"
#include "editor/editor_model.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"

namespace tarn {
namespace {

// Drives typing, deleting, undo and redo on a bare Document and EditorState, without a widget. The
// document holds the text, while the state holds the selection (anchor and cursor) and the undo
// history, so an edit or undo has to update both together. Time is passed in as a number, which
// lets the grouping cases make pauses without waiting: the type helper sends one editor_type call
// per character and moves the caller's clock on after each. The last cases change the text outside
// the history or unfold a block, and check which steps survive.
void type(Document& doc, EditorState& st, const std::string& s, double& now, double step = 0.1) {
  for (char c : s) {
    editor_type(doc, st, std::string(1, c), now);
    now += step;
  }
}

TEST(EditorEdit, TypingReplacesTheSelectionAndMovesTheCaret) {
  Document doc = test::document_with_text("hello world");
  EditorState st;
  st.anchor = 6;
  st.cursor = 11;
  uint64_t rev = doc.revision;
  EXPECT_TRUE(editor_type(doc, st, "there", 0.0));
  EXPECT_EQ(doc.text, "hello there");
  // "world" (6 to 11) gives way to the 5 bytes of "there", so the caret ends at 6 + 5 = 11, where
  // it already was; the next check shows that the anchor moved up to it.
  EXPECT_EQ(st.cursor, 11u);
  EXPECT_FALSE(st.has_selection());
  EXPECT_GT(doc.revision, rev);
  EXPECT_EQ(st.seen_revision, doc.revision);
  EXPECT_EQ(doc.line_starts, (std::vector<uint32_t>{0}));
}

TEST(EditorEdit, BackspaceAndDeleteByCharacterAndWord) {
  // Carets are byte offsets: in the first case 4 is past the two-byte character, and one backspace
  // goes to 2. A word delete backwards from 7 in "foo bar" stops at 4 and keeps the space;
  // forwards from 0 it takes "foo" and keeps the space as well. With nothing to delete on that
  // side, text and caret stay put.
  struct Case {
    const char* text;
    size_t caret;
    bool backwards, word;
    const char* after;
    size_t caret_after;
  } cases[] = {
      {"ab\xC3\xA9", 4, true, false, "ab", 2},                   // a two-byte character goes whole
      {"ab\r\ncd", 4, true, false, "abcd", 2},                   // CRLF goes whole
      {"foo bar", 7, true, true, "foo ", 4},
      {"foo bar", 0, false, true, " bar", 0},
      {"ab\ncd", 2, false, false, "abcd", 2},
      {"abc", 0, true, false, "abc", 0},                          // nothing before the caret
      {"abc", 3, false, false, "abc", 3},                         // nothing after it
  };
  for (const auto& c : cases) {
    Document doc = test::document_with_text(c.text);
    EditorState st;
    st.cursor = st.anchor = c.caret;
    if (c.backwards) editor_backspace(doc, st, c.word, 0.0);
    else editor_delete_forward(doc, st, c.word, 0.0);
    EXPECT_EQ(doc.text, c.after) << c.text;
    EXPECT_EQ(st.cursor, c.caret_after) << c.text;
  }
}

TEST(EditorEdit, ReadOnlyDocumentsRefuseEveryEdit) {
  Document doc = test::document_with_text("fixed");
  doc.read_only = true;
  EditorState st;
  st.cursor = st.anchor = 2;
  EXPECT_FALSE(editor_type(doc, st, "x", 0.0));
  EXPECT_FALSE(editor_backspace(doc, st, false, 0.0));
  EXPECT_EQ(doc.text, "fixed");
  // A refused edit must leave no step behind, or a later undo would try to reverse something that
  // never happened.
  EXPECT_TRUE(st.history.undo.empty());
}

TEST(EditorEdit, TypingGroupsUntilAPauseAMoveALineBreakOrAKindChange) {
  Document doc = test::document_with_text("");
  EditorState st;
  double now = 0.0;
  type(doc, st, "abc", now);             // one group
  // The three letters went in at 0.0, 0.1 and 0.2 and left the clock at 0.3, so the next one comes
  // at 2.3, a gap of 2.1.
  now += 2.0;                            // a pause
  type(doc, st, "de", now);              // second group
  // The caret is sent to where it already is: the call itself ends the group, even with no change
  // of position.
  move_caret(st, st.cursor, false);      // a move
  type(doc, st, "f", now);               // third
  editor_type(doc, st, "\n", now);       // a line break stands alone: fourth
  type(doc, st, "g", now);               // fifth
  editor_backspace(doc, st, false, now); // kind change: sixth
  EXPECT_EQ(doc.text, "abcdef\n");
  EXPECT_EQ(st.history.undo.size(), 6u);
  std::vector<std::string> texts;
  while (editor_undo(doc, st)) texts.push_back(doc.text);
  // The first undo brings back the "g" that the backspace took; each later one removes a whole
  // group, down to the empty text.
  EXPECT_EQ(texts, (std::vector<std::string>{"abcdef\ng", "abcdef\n", "abcdef", "abcde", "abc", ""}));
  std::vector<std::string> redone;
  while (editor_redo(doc, st)) redone.push_back(doc.text);
  // Each text is noted after its redo, so the list starts at "abc" and ends with the backspace
  // applied again.
  EXPECT_EQ(redone, (std::vector<std::string>{"abc", "abcde", "abcdef", "abcdef\n", "abcdef\ng", "abcdef\n"}));
}

TEST(EditorEdit, BackspaceAndDeleteRunsAreOneStepEach) {
  Document doc = test::document_with_text("0123456789");
  EditorState st;
  st.cursor = st.anchor = 8;
  // From caret 8 this removes "7", "6" and "5", leaving the caret at 5 in front of "89".
  for (int i = 0; i < 3; ++i) editor_backspace(doc, st, false, 0.1 * i);
  EXPECT_EQ(doc.text, "0123489");
  // Backspace and forward delete count as the same kind of edit, unlike typing followed by a
  // backspace, so these two join the step above and a single undo restores all five characters.
  for (int i = 0; i < 2; ++i) editor_delete_forward(doc, st, false, 0.5);
  EXPECT_EQ(doc.text, "01234");  // forward deletes at the same caret join the run
  EXPECT_EQ(st.history.undo.size(), 1u);
  ASSERT_TRUE(editor_undo(doc, st));
  EXPECT_EQ(doc.text, "0123456789");
  EXPECT_EQ(st.cursor, 8u);  // the selection before the run
}

TEST(EditorEdit, UndoRestoresTheSelectionAndRedoTheCaret) {
  Document doc = test::document_with_text("select me");
  EditorState st;
  st.anchor = 0;
  st.cursor = 6;
  editor_type(doc, st, "X", 0.0);
  EXPECT_EQ(doc.text, "X me");
  editor_undo(doc, st);
  EXPECT_EQ(doc.text, "select me");
  // Typing over a selection keeps both ends in the step: undo selects 0 to 6 again, while redo
  // only puts the caret at 1, after the "X".
  EXPECT_EQ(st.anchor, 0u);
  EXPECT_EQ(st.cursor, 6u);
  editor_redo(doc, st);
  EXPECT_EQ(st.cursor, 1u);
  EXPECT_FALSE(st.has_selection());
}

TEST(EditorEdit, NewEditsDropTheRedoSteps) {
  Document doc = test::document_with_text("");
  EditorState st;
  editor_type(doc, st, "a", 0.0);
  editor_undo(doc, st);
  // The undone step was made for an empty text, which is gone once "b" is typed, so the redo list
  // has to be cleared.
  editor_type(doc, st, "b", 5.0);
  EXPECT_FALSE(editor_redo(doc, st));
  EXPECT_EQ(doc.text, "b");
}

TEST(EditorEdit, UndoStoresEditsNotCopiesOfTheText) {
  std::string big(100000, 'x');
  Document doc = test::document_with_text(big);
  EditorState st;
  st.cursor = st.anchor = 50000;
  double now = 0;
  type(doc, st, "hello", now);
  ASSERT_EQ(st.history.undo.size(), 1u);
  const UndoStep& step = st.history.undo[0];
  // Five calls merge into one edit that holds just the 5 inserted bytes, so the cost of a step
  // follows the size of the change and not the 100000 bytes around it.
  ASSERT_EQ(step.edits.size(), 1u);
  EXPECT_EQ(step.edits[0].inserted, "hello");
  EXPECT_TRUE(step.edits[0].removed.empty());
}

TEST(EditorEdit, AStepThatNoLongerFitsTheTextIsRefusedNotMisapplied) {
  Document doc = test::document_with_text("abc");
  EditorState st;
  st.cursor = st.anchor = 3;
  editor_type(doc, st, "d", 0.0);
  // Someone changes the text without recording it.
  edit_document_text(doc, 0, 0, "zz");
  // The step recorded "d" at byte 3, but after the "zz" that place holds "b". Undoing blindly
  // would delete the wrong character, so the undo fails, leaves the text alone and empties the
  // history.
  EXPECT_FALSE(editor_undo(doc, st));
  EXPECT_EQ(doc.text, "zzabcd");
  EXPECT_TRUE(st.history.undo.empty());
  // A recorded outside replacement undoes fine.
  std::string old = doc.text;
  std::string now_text = "zzabcd!";
  // The step is built from the two full texts before the document changes; the edit that follows
  // must produce exactly now_text, or the undo would find a text that doesn't fit.
  record_replacement(st, old, now_text);
  edit_document_text(doc, 6, 0, "!");
  EXPECT_TRUE(editor_undo(doc, st));
  EXPECT_EQ(doc.text, "zzabcd");
}

TEST(EditorEdit, TypingOnAFoldPlaceholderUnfoldsItFirst) {
  Document doc = test::document_with_text("f() {\n    a;\n    b;\n}\nafter\n");
  // Fills fold_regions, from which the block to fold is taken below.
  recompute_document_lines(doc);
  ASSERT_FALSE(doc.fold_regions.empty());
  ASSERT_EQ(fold_regions_into(doc, {doc.fold_regions[0]}), 1u);
  ASSERT_EQ(doc.folded_blocks.size(), 1u);
  EditorState st;
  editor_type(doc, st, "x", 0.0);  // an earlier step, cut with the unfold below
  size_t placeholder = doc.line_starts[1];  // the placeholder line, after "xf() {"
  st.cursor = st.anchor = placeholder;
  EXPECT_TRUE(editor_type(doc, st, "y", 1.0));
  EXPECT_TRUE(doc.folded_blocks.empty());
  // The caret was at byte 7, the start of the placeholder line; after the unfold that is the start
  // of the first hidden line, so "y" lands in front of "    a;".
  EXPECT_EQ(doc.text, "xf() {\ny    a;\n    b;\n}\nafter\n");
  EXPECT_EQ(st.history.undo.size(), 1u);  // only the edit after the unfold
  EXPECT_TRUE(editor_undo(doc, st));
  // The "x" stays: its step was recorded against the folded text and went when the block was
  // unfolded, so undo reaches back only to the unfolded text.
  EXPECT_EQ(doc.text, "xf() {\n    a;\n    b;\n}\nafter\n");
}

}  // namespace
}  // namespace tarn
