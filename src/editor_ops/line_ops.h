// Line-editing operations: pure text transformations over character offsets. Lines are cut at
// line feeds only (a carriage return stays part of its line).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarn {

struct TextAndCursor {
  std::string text;
  size_t cursor = 0;
};
struct TextAndSelection {
  std::string text;
  size_t a = 0;
  size_t b = 0;
};

struct CommentSyntax {
  std::string_view prefix;
  std::string_view suffix;  // empty for a line comment
};
CommentSyntax comment_tokens(std::string_view language);

TextAndCursor duplicate_line(std::string_view text, size_t cursor);
TextAndSelection toggle_line_comment(std::string_view text, size_t a, size_t b, std::string_view language);
TextAndSelection indent_lines(std::string_view text, size_t a, size_t b, bool outdent, size_t tab_size);
TextAndCursor move_line(std::string_view text, size_t cursor, bool up);
std::optional<TextAndSelection> auto_close_pair(std::string_view text, size_t a, size_t b, char32_t typed);
bool char_at_is(std::string_view text, size_t offset, char32_t c);
std::optional<TextAndCursor> delete_empty_pair(std::string_view text, size_t cursor);
std::string indent_string(size_t tab_size);

}  // namespace tarn
