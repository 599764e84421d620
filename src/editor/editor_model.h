// Positions in a document's text as the code editor sees them: lines, characters, words and
// the selection. Byte offsets throughout, always on character boundaries; a "\r\n" line break
// counts as one step. Every function looks only at the lines it is asked about, never at the
// whole text. No ImGui here.
#pragma once
#include <cstddef>
#include <string_view>

#include "document/document.h"
#include "editor/editor_state.h"

namespace tarn {

struct ByteRange {
  size_t begin = 0;
  size_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// ---- lines (0-based, from Document.line_starts) ------------------------------------------------
size_t editor_line_count(const Document& doc);
size_t editor_line_of(const Document& doc, size_t pos);
size_t editor_line_begin(const Document& doc, size_t line);
// End of the line's content: before its "\n", or before "\r\n".
size_t editor_line_end(const Document& doc, size_t line);
std::string_view editor_line_text(const Document& doc, size_t line);

// ---- characters and words ----------------------------------------------------------------------
enum class CharClass : uint8_t { Space, Word, Punct, LineBreak };
CharClass char_class(char32_t cp);

// A valid caret position: clamped to the text, on a character start, never inside "\r\n".
size_t clamp_position(const Document& doc, size_t pos);
size_t move_char_left(const Document& doc, size_t pos);
size_t move_char_right(const Document& doc, size_t pos);
// Word moves stay inside a line: blanks are skipped, then one run of word characters or of
// punctuation; at a line's edge they step over the line break.
size_t move_word_left(const Document& doc, size_t pos);
size_t move_word_right(const Document& doc, size_t pos);
// The run of one character class around `pos` (double click), and the line with its line
// break (triple click).
ByteRange word_range_at(const Document& doc, size_t pos);
ByteRange line_range_at(const Document& doc, size_t pos);

// ---- the selection ---------------------------------------------------------------------------------
ByteRange selection_range(const EditorState& state);
std::string_view selected_text(const Document& doc, const EditorState& state);
// Brings both ends back onto valid positions (after the text changed without the widget). A
// caret that go to line put between "\r" and "\n" (state.crlf_caret) stays there, with no
// selection, until it moves; otherwise that allowance ends.
void clamp_selection(const Document& doc, EditorState& state);
// clamp_position, except that state.crlf_caret stays where it is while it is inside "\r\n".
size_t clamp_caret(const Document& doc, const EditorState& state, size_t pos);
// Moves the caret; with `extend` the anchor stays, else the selection collapses onto it.
void move_caret(EditorState& state, size_t pos, bool extend);

}  // namespace tarn
