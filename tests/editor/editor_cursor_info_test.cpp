// CursorInfo: line, column in characters, bracket partner; cached per text and caret.
#include "editor/editor_cursor_info.h"

#include <gtest/gtest.h>

#include "document/document_edit.h"
#include "support/fixtures.h"

namespace tarn {
namespace {

TEST(EditorCursorInfo, LineColumnAndBracketCases) {
  struct Case {
    const char* text;
    size_t caret;  // bytes
    size_t line, column;
    bool match;
    size_t partner;  // characters
  } cases[] = {
      {"", 0, 1, 1, false, 0},
      {"(a)", 3, 1, 4, true, 0},          // after the closing bracket
      {"(a)", 0, 1, 1, true, 2},          // at the opening one
      {"(()", 1, 1, 2, false, 0},         // before "(" of "()": the one before the caret wins
      {"[(])", 1, 1, 2, true, 2},         // other kinds are ignored by the scan
      {"x\n\xC3\xA9(\xE4\xB8\xAD)", 5, 2, 3, true, 5},  // é( 中): characters, not bytes
      {"a\r\nbc", 4, 2, 2, false, 0},     // the column counts from after the line feed
      {"{ { } }", 7, 1, 8, true, 0},
      {"((x)", 0, 1, 1, false, 0},
  };
  for (const auto& c : cases) {
    Document doc = test::document_with_text(c.text);
    CursorInfoCache cache;
    CursorInfo info = compute_cursor_info(doc, c.caret, cache);
    EXPECT_EQ(info.line, c.line) << c.text;
    EXPECT_EQ(info.column, c.column) << c.text;
    EXPECT_EQ(info.bracket_match, c.match) << c.text;
    if (c.match) {
      EXPECT_EQ(info.bracket_pos, c.partner) << c.text;
    }
    EXPECT_EQ(cache.bracket_bytes.has_value(), c.match) << c.text;
  }
  // The byte offsets of both brackets are kept for the widget to outline.
  Document doc = test::document_with_text("x\xC3\xA9(ab)");
  CursorInfoCache cache;
  compute_cursor_info(doc, 7, cache);
  EXPECT_EQ(cache.bracket_bytes, std::make_optional(std::make_pair(size_t{6}, size_t{3})));
}

TEST(EditorCursorInfo, CachedUntilTheTextOrTheCaretMoves) {
  Document doc = test::document_with_text("f(x)");
  CursorInfoCache cache;
  CursorInfo a = compute_cursor_info(doc, 2, cache);
  EXPECT_TRUE(a.bracket_match);
  cache.info.line = 42;  // a cached answer is returned as is
  EXPECT_EQ(compute_cursor_info(doc, 2, cache).line, 42u);
  EXPECT_EQ(compute_cursor_info(doc, 3, cache).line, 1u);
  edit_document_text(doc, 0, 0, "\n");
  CursorInfo b = compute_cursor_info(doc, 3, cache);
  EXPECT_EQ(b.line, 2u);
  EXPECT_TRUE(b.bracket_match);
  EXPECT_EQ(b.bracket_pos, 4u);
}

TEST(EditorCursorInfo, CharacterIndexStaysRightAcrossEditsBeforeAndAfterTheCaret) {
  Document doc = test::document_with_text("\xC3\xA9\xC3\xA9(ab)");  // éé(ab)
  CursorInfoCache cache;
  EXPECT_EQ(compute_cursor_info(doc, 5, cache).bracket_pos, 5u);  // ( at 2, ) at 5
  edit_document_text(doc, 8, 0, "\xC3\xA9");                       // after the caret: mark stays valid
  EXPECT_EQ(compute_cursor_info(doc, 5, cache).bracket_pos, 5u);
  edit_document_text(doc, 0, 0, "\xE4\xB8\xAD\xE4\xB8\xAD");        // before it: walked again
  EXPECT_EQ(compute_cursor_info(doc, 11, cache).bracket_pos, 7u);
}

TEST(EditorCursorInfo, TheBracketScanIsBounded) {
  std::string text = "(" + std::string(BRACKET_SCAN_LIMIT + 10, 'x') + ")";
  Document doc = test::document_with_text(text);
  CursorInfoCache cache;
  EXPECT_FALSE(compute_cursor_info(doc, 0, cache).bracket_match);
  Document near = test::document_with_text("(" + std::string(1000, 'x') + ")");
  EXPECT_TRUE(compute_cursor_info(near, 0, cache).bracket_match);
}

}  // namespace
}  // namespace tarn
