// Line-editing operations: pure text transformations over character offsets (Unicode scalar
// values, never bytes). Lines are cut at line feeds only: a carriage return stays part of its
// line, a text ending in a line feed has an empty last line. No ImGui, no Document here.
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

}  // namespace tarn
