// Line-editing operations: pure text transformations over byte offsets of UTF-8 text. Each
// reads only the lines involved and returns the one replacement it makes, so a command or a key
// in a large document edits a few bytes in place instead of rebuilding the whole text. Lines are
// cut at line feeds only: a carriage return stays part of its line, a text ending in a line feed
// has an empty last line. The rules count characters where they speak of columns and keep the
// selection at the same CHARACTER offsets where they say it is unchanged. No ImGui, no Document
// here (editor/line_commands.h applies them to the active document).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarn {

// A line comment has a prefix only; a block pair has both. Prefixes end with a space, suffixes
// begin with one.
struct CommentSyntax {
  std::string_view prefix;
  std::string_view suffix;  // empty for a line comment
  bool is_block() const { return !suffix.empty(); }
};
// By the language name, lower-cased and compared whole; "// " for any name without an entry.
CommentSyntax comment_tokens(std::string_view language);

// What Tab inserts: tab_size spaces.
std::string indent_string(size_t tab_size);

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

// Copies the caret's line below itself; the caret moves into the copy (same column).
ByteEdit duplicate_line_bytes(std::string_view text, size_t caret);
// Comments the lines the selection touches (a line's closed range [start, end] meets the
// selection's), or uncomments them when every one starts with the comment prefix; indents them
// by tab_size spaces, or outdents them (up to tab_size spaces, or the spaces then one tab). The
// caret and the anchor come back at the same CHARACTER offsets as before, in bytes of the new
// text.
ByteEdit toggle_line_comment_bytes(std::string_view text, size_t caret, size_t anchor, std::string_view language);
ByteEdit indent_lines_bytes(std::string_view text, size_t caret, size_t anchor, bool outdent, size_t tab_size);
// Swaps the caret's line with the one above or below; the caret keeps its column in it.
ByteEdit move_line_bytes(std::string_view text, size_t caret, bool up);
// Typing an opener (" ' ` ( [ {) inserts its pair, caret after the opener, or wraps the
// selection, caret at its end. None when the character is no opener, or for an apostrophe right
// after a letter or digit.
std::optional<ByteEdit> auto_close_pair_bytes(std::string_view text, size_t caret, size_t anchor, char32_t typed);
bool char_at_is_bytes(std::string_view text, size_t pos, char32_t c);
// Backspace between an opener and its closer removes both.
std::optional<ByteEdit> delete_empty_pair_bytes(std::string_view text, size_t caret);
// Enter: a line feed, the indentation of the line before the caret (its leading spaces and
// tabs), and `tab_size` more spaces when that part of the line, trailing white space left out,
// ends with "{", "(", "[" or ":". It replaces the selection; the caret goes after it.
ByteEdit new_line_bytes(std::string_view text, size_t caret, size_t anchor, size_t tab_size);
// `s` replacing the selection, the caret after it (Tab's spaces, a typed character).
ByteEdit replace_selection_bytes(std::string_view text, size_t caret, size_t anchor, std::string_view s);

}  // namespace tarn
