// Line-editing operations: pure text transformations over character offsets (Unicode scalar
// values, never bytes). Lines are cut at line feeds only: a carriage return stays part of its
// line, a text ending in a line feed has an empty last line. No ImGui, no Document here.
//
// Each has a byte-offset form as well (the *_bytes functions at the end): same rules, but it
// reads only the lines involved and returns the one replacement it makes, so a key in a large
// document edits a few bytes in place instead of rebuilding the whole text.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarn {

struct TextAndCursor {
  std::string text;
  size_t cursor = 0;
  friend bool operator==(const TextAndCursor&, const TextAndCursor&) = default;
};
struct TextAndSelection {
  std::string text;
  size_t a = 0;
  size_t b = 0;
  friend bool operator==(const TextAndSelection&, const TextAndSelection&) = default;
};

// A line comment has a prefix only; a block pair has both. Prefixes end with a space, suffixes
// begin with one.
struct CommentSyntax {
  std::string_view prefix;
  std::string_view suffix;  // empty for a line comment
  bool is_block() const { return !suffix.empty(); }
};
// By the language name, lower-cased and compared whole; "// " for any name without an entry.
CommentSyntax comment_tokens(std::string_view language);

// Copies the cursor's line below itself; the cursor moves into the copy (the passed cursor plus
// the line's length plus one, even when the passed cursor lay beyond the text).
TextAndCursor duplicate_line(std::string_view text, size_t cursor);
// Comments the touched lines, or uncomments them when every one starts with the comment prefix.
// The selection comes back unchanged.
TextAndSelection toggle_line_comment(std::string_view text, size_t a, size_t b, std::string_view language);
// Indents the touched lines by tab_size spaces, or outdents them (up to tab_size spaces, or the
// spaces then one tab). The selection comes back unchanged.
TextAndSelection indent_lines(std::string_view text, size_t a, size_t b, bool outdent, size_t tab_size);
// Swaps the cursor's line with the one above or below; the cursor keeps its column in it.
TextAndCursor move_line(std::string_view text, size_t cursor, bool up);
// Typing an opener (" ' ` ( [ {) inserts its pair, or wraps the selection. None when the
// character is no opener, or for an apostrophe right after a letter or digit.
std::optional<TextAndSelection> auto_close_pair(std::string_view text, size_t a, size_t b, char32_t typed);
bool char_at_is(std::string_view text, size_t offset, char32_t c);
// Backspace between an opener and its closer removes both.
std::optional<TextAndCursor> delete_empty_pair(std::string_view text, size_t cursor);
// What Tab inserts: tab_size spaces.
std::string indent_string(size_t tab_size);

// ---- byte-offset forms ----------------------------------------------------------------------
// Offsets are bytes of valid UTF-8 text on character boundaries; positions past the end count
// as the end. Each costs O(size of the lines involved), never O(text).

// One replacement: bytes [pos, pos + removed) of the old text become `inserted`; caret and
// anchor are the selection afterwards, in bytes of the new text. An empty replacement
// (removed 0, nothing inserted) changes nothing.
struct ByteEdit {
  size_t pos = 0;
  size_t removed = 0;
  std::string inserted;
  size_t caret = 0;
  size_t anchor = 0;
  bool empty() const { return removed == 0 && inserted.empty(); }
  friend bool operator==(const ByteEdit&, const ByteEdit&) = default;
};
// The text the edit makes (whole-text copy: for tests and small texts).
std::string apply_byte_edit(std::string_view text, const ByteEdit& edit);

// duplicate_line: the caret moves into the copy.
ByteEdit duplicate_line_bytes(std::string_view text, size_t caret);
// toggle_line_comment and indent_lines: the caret and the anchor come back at the same
// CHARACTER offsets as before (as the character forms leave them), in bytes of the new text.
ByteEdit toggle_line_comment_bytes(std::string_view text, size_t caret, size_t anchor, std::string_view language);
ByteEdit indent_lines_bytes(std::string_view text, size_t caret, size_t anchor, bool outdent, size_t tab_size);
// move_line: the caret keeps its column in its line.
ByteEdit move_line_bytes(std::string_view text, size_t caret, bool up);
// auto_close_pair: caret after the opener, or a wrapped selection with the caret at its end.
std::optional<ByteEdit> auto_close_pair_bytes(std::string_view text, size_t caret, size_t anchor, char32_t typed);
bool char_at_is_bytes(std::string_view text, size_t pos, char32_t c);
std::optional<ByteEdit> delete_empty_pair_bytes(std::string_view text, size_t caret);
// Enter: a line feed, the indentation of the line before the caret (its leading spaces and
// tabs), and `tab_size` more spaces when that part of the line, trailing white space left out,
// ends with "{", "(", "[" or ":". It replaces the selection; the caret goes after it.
ByteEdit new_line_bytes(std::string_view text, size_t caret, size_t anchor, size_t tab_size);
// `s` replacing the selection, the caret after it (Tab's spaces, a typed character).
ByteEdit replace_selection_bytes(std::string_view text, size_t caret, size_t anchor, std::string_view s);

}  // namespace tarn
