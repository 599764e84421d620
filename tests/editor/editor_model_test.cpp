// Caret positions, character and word moves, word and line ranges, selection accessors.
#include "editor/editor_model.h"

#include <gtest/gtest.h>

#include "document/document_edit.h"
#include "support/fixtures.h"
#include "editor/editor_state.h"

namespace tarn {
namespace {

// A caret offset on either byte of a line break counts as the line being ended. In this text the
// bytes of "\r\n" are 2 and 3, so "cd" starts at 4.
TEST(EditorModel, LinesWithCrLfEndBeforeTheCarriageReturn) {
  Document doc = test::document_with_text("ab\r\ncd\nef");
  EXPECT_EQ(editor_line_count(doc), 3u);
  EXPECT_EQ(editor_line_text(doc, 0), "ab");
  EXPECT_EQ(editor_line_text(doc, 1), "cd");
  EXPECT_EQ(editor_line_text(doc, 2), "ef");
  EXPECT_EQ(editor_line_of(doc, 4), 1u);
  EXPECT_EQ(editor_line_of(doc, 3), 0u);  // the "\n" belongs to its line
}

TEST(EditorModel, CharacterMovesStepOverMultiByteCharactersAndCrLf) {
  Document doc = test::document_with_text("a\xC3\xA9\xF0\x9F\x98\x80\r\nb");  // a é 😀 CRLF b
  size_t p = 0;
  std::vector<size_t> rights;
  // The sixth move starts at the text's end, 10, and must stay there. The step from 7 to 9 takes
  // "\r\n" as one character.
  for (int i = 0; i < 6; ++i) rights.push_back(p = move_char_right(doc, p));
  EXPECT_EQ(rights, (std::vector<size_t>{1, 3, 7, 9, 10, 10}));
  std::vector<size_t> lefts;
  // Starts from the 10 that the loop above left in p, so the two loops must keep this order.
  for (int i = 0; i < 5; ++i) lefts.push_back(p = move_char_left(doc, p));
  EXPECT_EQ(lefts, (std::vector<size_t>{9, 7, 3, 1, 0}));
}

TEST(EditorModel, ClampPositionLeavesNoCaretInsideACharacterOrCrLf) {
  Document doc = test::document_with_text("x\xE4\xB8\xAD\r\ny");  // x 中 CRLF y
  // 中 fills bytes 1 to 3, so 2 and 3 fall back to 1. 5 lies between "\r" and "\n" and falls back
  // to 4, and 99 is cut to the text's size, 7.
  struct Case {
    size_t in, out;
  } cases[] = {{0, 0}, {2, 1}, {3, 1}, {4, 4}, {5, 4}, {6, 6}, {99, 7}};
  for (const auto& c : cases) EXPECT_EQ(clamp_position(doc, c.in), c.out) << c.in;
}

TEST(EditorModel, WordMovesSkipBlanksThenOneRun) {
  Document doc = test::document_with_text("foo_bar  (x)  \n  baz");
  std::vector<size_t> right;
  size_t p = 0;
  // Blanks are skipped only within a line: from 12 the move stops at the line feed at 14, and a
  // move of its own crosses it to 15.
  for (int i = 0; i < 8; ++i) right.push_back(p = move_word_right(doc, p));
  // foo_bar | ( | x | ) | end of line | next line | after baz | stays
  EXPECT_EQ(right, (std::vector<size_t>{7, 10, 11, 12, 14, 15, 20, 20}));
  std::vector<size_t> left;
  // Going back, the indent before "baz" is a stop too: 17, then the line's start at 15, then over
  // the line feed to 14. From there the trailing blanks and ")" go together, to 11.
  for (int i = 0; i < 7; ++i) left.push_back(p = move_word_left(doc, p));
  EXPECT_EQ(left, (std::vector<size_t>{17, 15, 14, 11, 10, 9, 0}));
}

TEST(EditorModel, WordMovesTreatLettersOfAnyScriptAsWords) {
  Document doc = test::document_with_text("h\xC3\xA9llo w\xC3\xB6rld");  // héllo wörld
  // Offsets count bytes: é takes two, so "héllo" ends at 6, not 5.
  EXPECT_EQ(move_word_right(doc, 0), 6u);
  EXPECT_EQ(move_word_right(doc, 6), 13u);
  EXPECT_EQ(move_word_left(doc, 13), 7u);
}

TEST(EditorModel, WordAndLineRanges) {
  Document doc = test::document_with_text("let x = foo.bar;\nnext");
  EXPECT_EQ(word_range_at(doc, 9), (ByteRange{8, 11}));    // inside foo
  EXPECT_EQ(word_range_at(doc, 8), (ByteRange{8, 11}));    // at its start
  EXPECT_EQ(word_range_at(doc, 11), (ByteRange{11, 12}));  // the dot
  EXPECT_EQ(word_range_at(doc, 16), (ByteRange{15, 16}));  // at line end: the run before
  // The range takes in the line feed at 16; the last line has none and ends at the text's size,
  // 21.
  EXPECT_EQ(line_range_at(doc, 3), (ByteRange{0, 17}));
  EXPECT_EQ(line_range_at(doc, 19), (ByteRange{17, 21}));
  Document empty = test::document_with_text("a\n\nb");
  // An empty line has no run to pick, so the range is empty at the caret.
  EXPECT_EQ(word_range_at(empty, 2), (ByteRange{2, 2}));
}

TEST(EditorModel, SelectedTextAndMoveCaret) {
  Document doc = test::document_with_text("hello world");
  EditorState st;
  move_caret(st, 6, false);
  move_caret(st, 11, true);
  EXPECT_EQ(selected_text(doc, st), "world");
  // The anchor stays at 6 from the first move, so the text comes from bytes 2 to 6 although the
  // caret is the lower end.
  st.cursor = 2;  // backwards selection
  EXPECT_EQ(selected_text(doc, st), "llo ");
  move_caret(st, 4, false);
  EXPECT_FALSE(st.has_selection());
}

TEST(EditorState, ByteSelectionIsFlooredToCharacterStarts) {
  std::string text = "a\xE4\xB8\xAD";
  EditorState st;
  st.history.group_open = true;
  // The caret comes first, then the anchor: 3 is inside 中 and drops to its start, 1, while 100 is
  // cut to the size, 4. Setting a selection also closes the open undo group.
  set_editor_selection(st, text, 3, 100);
  EXPECT_EQ(st.cursor, 1u);
  EXPECT_EQ(st.anchor, 4u);
  EXPECT_FALSE(st.history.group_open);
}

}  // namespace
}  // namespace tarn
