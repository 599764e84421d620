// A reference model of the line-editing operations for tests: each rule written plainly over
// CHARACTER offsets (Unicode scalar values), viewing the whole text as characters and building
// the whole new text, as the rules are stated. The editor runs only the byte forms of
// editor/line_ops.h; tests and the line_ops fuzz target check those against this model, position
// by position, and tests/editor/line_ops_test.cpp checks the model against worked examples.
// Lines are cut at line feeds only: a carriage return stays part of its line, a text ending in
// a line feed has an empty last line.
#pragma once
#include <unicode/uchar.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/utf8.h"
#include "core/white_space.h"
#include "editor/line_ops.h"

namespace tarn::line_model {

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

namespace detail {

inline std::u32string to_chars(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t len = 0;
    out.push_back(decode_utf8(text, i, &len));
    i += len ? len : 1;
  }
  return out;
}

inline void append(std::string& out, std::u32string_view chars) {
  for (char32_t c : chars) append_utf8(out, c);
}

inline std::string to_utf8(std::u32string_view chars) {
  std::string out;
  append(out, chars);
  return out;
}

inline std::vector<std::u32string_view> cut_lines(std::u32string_view chars) {
  std::vector<std::u32string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == U'\n') {
      lines.push_back(chars.substr(start, i - start));
      start = i + 1;
    }
  }
  lines.push_back(chars.substr(start));
  return lines;
}

inline std::string join_lines(const std::vector<std::u32string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    append(out, lines[i]);
  }
  return out;
}

// Touched: the closed range [start, end] of the line meets [lo, hi].
inline std::vector<char> touched_lines(const std::vector<std::u32string_view>& lines, size_t a, size_t b) {
  const size_t lo = std::min(a, b), hi = std::max(a, b);
  std::vector<char> touched(lines.size(), 0);
  size_t start = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t end = start + lines[i].size();
    touched[i] = start <= hi && end >= lo;
    start = end + 1;
  }
  return touched;
}

inline bool any_touched(const std::vector<char>& touched) {
  return std::find(touched.begin(), touched.end(), 1) != touched.end();
}

inline size_t leading_white_space(std::u32string_view line) {
  size_t n = 0;
  while (n < line.size() && is_white_space(line[n])) ++n;
  return n;
}

inline std::u32string_view trim_end(std::u32string_view s) {
  while (!s.empty() && is_white_space(s.back())) s.remove_suffix(1);
  return s;
}

inline bool starts_with(std::u32string_view s, std::u32string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}
inline bool ends_with(std::u32string_view s, std::u32string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

inline std::optional<char32_t> closer_of(char32_t opener) {
  switch (opener) {
    case U'"': return U'"';
    case U'\'': return U'\'';
    case U'`': return U'`';
    case U'(': return U')';
    case U'[': return U']';
    case U'{': return U'}';
    default: return std::nullopt;
  }
}

inline bool letter_or_digit(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  const int8_t category = u_charType(cp);
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

}  // namespace detail

// Copies the cursor's line below itself; the cursor moves into the copy (the passed cursor plus
// the line's length plus one, even when the passed cursor lay beyond the text).
inline TextAndCursor duplicate_line(std::string_view text, size_t cursor) {
  using namespace detail;
  const std::u32string chars = to_chars(text);
  const size_t p = std::min(cursor, chars.size());
  size_t s = p;
  while (s > 0 && chars[s - 1] != U'\n') --s;
  size_t e = p;
  while (e < chars.size() && chars[e] != U'\n') ++e;
  const std::u32string_view view(chars);
  std::string out;
  append(out, view.substr(0, e));
  out += '\n';
  append(out, view.substr(s, e - s));
  append(out, view.substr(e));
  return {std::move(out), cursor + (e - s) + 1};
}

// Comments the touched lines, or uncomments them when every one starts with the comment prefix.
// The selection comes back unchanged.
inline TextAndSelection toggle_line_comment(std::string_view text, size_t a, size_t b, std::string_view language) {
  using namespace detail;
  const CommentSyntax syntax = comment_tokens(language);
  const std::u32string prefix = to_chars(syntax.prefix), suffix = to_chars(syntax.suffix);
  const std::u32string bare_prefix = to_chars(tarn::trim_end(syntax.prefix));
  const std::u32string bare_suffix = to_chars(tarn::trim(syntax.suffix));

  const std::u32string chars = to_chars(text);
  const std::vector<std::u32string_view> lines = cut_lines(chars);
  const std::vector<char> touched = touched_lines(lines, a, b);
  if (!any_touched(touched)) return {std::string(text), a, b};

  bool uncomment = true;
  for (size_t i = 0; i < lines.size() && uncomment; ++i)
    if (touched[i]) uncomment = starts_with(lines[i].substr(leading_white_space(lines[i])), bare_prefix);

  std::vector<std::u32string> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u32string_view line = lines[i];
    if (!touched[i]) {
      out.emplace_back(line);
      continue;
    }
    const size_t ws = leading_white_space(line);
    std::u32string_view indent = line.substr(0, ws), rest = line.substr(ws);
    std::u32string result(indent);
    if (!uncomment) {
      result += prefix;
      result += rest;
      if (syntax.is_block()) result += suffix;
    } else {
      if (starts_with(rest, prefix)) rest.remove_prefix(prefix.size());
      else if (starts_with(rest, bare_prefix)) rest.remove_prefix(bare_prefix.size());
      if (syntax.is_block() && ends_with(trim_end(rest), bare_suffix)) rest = rest.substr(0, rest.rfind(bare_suffix));
      result += rest;
    }
    out.push_back(std::move(result));
  }
  return {join_lines(out), a, b};
}

// Indents the touched lines by tab_size spaces, or outdents them (up to tab_size spaces, or the
// spaces then one tab). The selection comes back unchanged.
inline TextAndSelection indent_lines(std::string_view text, size_t a, size_t b, bool outdent, size_t tab_size) {
  using namespace detail;
  const std::u32string chars = to_chars(text);
  const std::vector<std::u32string_view> lines = cut_lines(chars);
  const std::vector<char> touched = touched_lines(lines, a, b);
  if (!any_touched(touched)) return {std::string(text), a, b};
  std::vector<std::u32string> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u32string_view line = lines[i];
    if (!touched[i]) {
      out.emplace_back(line);
    } else if (!outdent) {
      out.push_back(std::u32string(tab_size, U' ') + std::u32string(line));
    } else {
      size_t removed = 0;
      while (removed < tab_size && removed < line.size() && line[removed] == U' ') ++removed;
      if (removed < tab_size && removed < line.size() && line[removed] == U'\t') ++removed;
      out.emplace_back(line.substr(removed));
    }
  }
  return {join_lines(out), a, b};
}

// Swaps the cursor's line with the one above or below; the cursor keeps its column in it. A
// cursor beyond the text counts as column 0 of the first line.
inline TextAndCursor move_line(std::string_view text, size_t cursor, bool up) {
  using namespace detail;
  const std::u32string chars = to_chars(text);
  std::vector<std::u32string_view> lines = cut_lines(chars);
  size_t line = 0, column = 0, start = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t end = start + lines[i].size();
    if (start <= cursor && cursor <= end) {
      line = i;
      column = cursor - start;
      break;
    }
    start = end + 1;
  }
  if ((up && line == 0) || (!up && line + 1 >= lines.size())) return {std::string(text), cursor};
  const size_t other = up ? line - 1 : line + 1;
  std::swap(lines[line], lines[other]);
  std::string out;
  size_t new_start = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    if (i < other) new_start += lines[i].size() + 1;
    append(out, lines[i]);
  }
  return {std::move(out), new_start + std::min(column, lines[other].size())};
}

// Typing an opener (" ' ` ( [ {) inserts its pair, or wraps the selection. None when the
// character is no opener, or for an apostrophe right after a letter or digit.
inline std::optional<TextAndSelection> auto_close_pair(std::string_view text, size_t a, size_t b, char32_t typed) {
  using namespace detail;
  const std::optional<char32_t> closer = closer_of(typed);
  if (!closer) return std::nullopt;
  const std::u32string chars = to_chars(text);
  const size_t lo = std::min({a, b, chars.size()}), hi = std::min(std::max(a, b), chars.size());
  std::u32string out;
  if (lo == hi) {
    if (typed == U'\'' && lo > 0 && letter_or_digit(chars[lo - 1])) return std::nullopt;
    out.append(chars, 0, lo);
    out += typed;
    out += *closer;
    out.append(chars, lo);
    return TextAndSelection{to_utf8(out), lo + 1, lo + 1};
  }
  out.append(chars, 0, lo);
  out += typed;
  out.append(chars, lo, hi - lo);
  out += *closer;
  out.append(chars, hi);
  return TextAndSelection{to_utf8(out), lo + 1, hi + 1};
}

inline bool char_at_is(std::string_view text, size_t offset, char32_t c) {
  const std::u32string chars = detail::to_chars(text);
  return offset < chars.size() && chars[offset] == c;
}

// Backspace between an opener and its closer removes both.
inline std::optional<TextAndCursor> delete_empty_pair(std::string_view text, size_t cursor) {
  using namespace detail;
  std::u32string chars = to_chars(text);
  if (cursor == 0 || cursor >= chars.size()) return std::nullopt;
  const std::optional<char32_t> closer = closer_of(chars[cursor - 1]);
  if (!closer || chars[cursor] != *closer) return std::nullopt;
  chars.erase(cursor - 1, 2);
  return TextAndCursor{to_utf8(chars), cursor - 1};
}

}  // namespace tarn::line_model
