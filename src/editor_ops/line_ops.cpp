// Each operation views the text once as a sequence of characters and builds the whole new
// text: linear in the document, run once per key or command.
#include "editor_ops/line_ops.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

#include "core/utf8.h"
#include "folding/white_space.h"

namespace tarn {
namespace {

// Gives one element per character, which lets the operations below use the callers' character
// offsets directly as indexes.
std::u32string to_chars(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t len = 0;
    out.push_back(decode_utf8(text, i, &len));
    // A decoded length of zero still advances one byte, so the loop is sure to end.
    i += len ? len : 1;
  }
  return out;
}

void append(std::string& out, std::u32string_view chars) {
  for (char32_t c : chars) append_utf8(out, c);
}

std::string to_utf8(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  append(out, chars);
  return out;
}

// Changes the letters A to Z and leaves other bytes alone, so UTF-8 sequences pass through intact.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The lines of a character sequence, cut at line feeds only.
std::vector<std::u32string_view> cut_lines(std::u32string_view chars) {
  // The lines are views into `chars`, so the caller must keep that string alive and unchanged
  // while using them. There is at least one line even for an empty text, and "a\n" gives "a" and
  // an empty line.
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

// The reverse of cut_lines: feeds go between lines and none after the last, so a trailing feed
// survives as the empty last line.
std::string join_lines(const std::vector<std::u32string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    append(out, lines[i]);
  }
  return out;
}

// Touched: the closed range [start, end] of the line meets [lo, hi].
std::vector<char> touched_lines(const std::vector<std::u32string_view>& lines, size_t a, size_t b) {
  size_t lo = std::min(a, b), hi = std::max(a, b);
  std::vector<char> touched(lines.size(), 0);
  size_t start = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t end = start + lines[i].size();
    // The offsets may come in either order. For the lines "ab" and "cd", offsets 2 and 2 touch the
    // first line alone, whose range is [0, 2]; offsets 0 and 3 touch both, since the second starts
    // at 3.
    touched[i] = start <= hi && end >= lo;
    start = end + 1;
  }
  return touched;
}

size_t leading_white_space(std::u32string_view line) {
  size_t n = 0;
  while (n < line.size() && is_white_space(line[n])) ++n;
  return n;
}

std::u32string_view trim_end(std::u32string_view s) {
  while (!s.empty() && is_white_space(s.back())) s.remove_suffix(1);
  return s;
}

// substr shortens to what `s` holds, so a line shorter than the prefix compares unequal instead of
// being read past its end.
bool starts_with(std::u32string_view s, std::u32string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool ends_with(std::u32string_view s, std::u32string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// An empty result makes auto_close_pair and delete_empty_pair give up. A quote closes itself.
std::optional<char32_t> closer_of(char32_t opener) {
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

// Number categories are checked apart from the alphabetic property, because decimal digits do not
// have it. auto_close_pair relies on this to leave an apostrophe after a letter or digit single.
bool letter_or_digit(char32_t c) {
  auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  int8_t category = u_charType(cp);
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

}  // namespace

// Names are compared whole after lowering, so new table entries must be lower case. The tokens are
// views of literals and outlive the call.
CommentSyntax comment_tokens(std::string_view language) {
  std::string name = ascii_lower(language);
  static constexpr std::string_view HASH[] = {"r",    "nim",    "ruby",   "yaml",    "toml",     "perl",
                                              "python", "elixir", "crystal", "makefile", "dockerfile",
                                              "bourne again shell (bash)"};
  static constexpr std::string_view DASHES[] = {"sql", "lua", "ada", "vhdl", "haskell"};
  static constexpr std::string_view SEMICOLON[] = {"ini", "git config"};
  static constexpr std::string_view C_BLOCK[] = {"css", "scss", "less"};
  static constexpr std::string_view MARKUP[] = {"xml", "html", "markdown"};
  auto in = [&name](const auto& table) { return std::find(std::begin(table), std::end(table), name) != std::end(table); };
  if (in(HASH)) return {"# ", ""};
  if (in(DASHES)) return {"-- ", ""};
  if (in(SEMICOLON)) return {"; ", ""};
  if (in(C_BLOCK)) return {"/* ", " */"};
  if (in(MARKUP)) return {"<!-- ", " -->"};
  return {"// ", ""};
}

TextAndCursor duplicate_line(std::string_view text, size_t cursor) {
  std::u32string chars = to_chars(text);
  size_t p = std::min(cursor, chars.size());
  size_t s = p;
  while (s > 0 && chars[s - 1] != U'\n') --s;
  size_t e = p;
  while (e < chars.size() && chars[e] != U'\n') ++e;
  std::u32string_view view(chars);
  std::string out;
  // Room for the copied line at four bytes per character, the longest a UTF-8 character gets, plus
  // its feed.
  out.reserve(text.size() + (e - s) * 4 + 1);
  append(out, view.substr(0, e));
  out += '\n';
  append(out, view.substr(s, e - s));
  // The rest starts with the line's own feed, or is empty on the last line, so the copy needs no
  // feed after it. With "ab\ncd" and cursor 4 the result is "ab\ncd\ncd" and the cursor 4 + 2 + 1
  // = 7.
  append(out, view.substr(e));
  return {std::move(out), cursor + (e - s) + 1};
}

TextAndSelection toggle_line_comment(std::string_view text, size_t a, size_t b, std::string_view language) {
  CommentSyntax syntax = comment_tokens(language);
  std::u32string prefix = to_chars(syntax.prefix), suffix = to_chars(syntax.suffix);
  // The tokens without their spaces are what recognises a comment, so one written without the
  // space can be taken off too.
  std::u32string bare_prefix = to_chars(tarn::trim_end(syntax.prefix));
  std::u32string bare_suffix = to_chars(tarn::trim(syntax.suffix));

  std::u32string chars = to_chars(text);
  std::vector<std::u32string_view> lines = cut_lines(chars);
  std::vector<char> touched = touched_lines(lines, a, b);
  bool any = std::find(touched.begin(), touched.end(), 1) != touched.end();
  // No line is touched when both offsets lie past the end of the text; the text then comes back
  // unchanged.
  if (!any) return {std::string(text), a, b};

  // Stays true while each touched line starts with the bare prefix after its indentation. A
  // touched blank line fails the test, so the selection is commented instead.
  bool uncomment = true;
  for (size_t i = 0; i < lines.size() && uncomment; ++i)
    if (touched[i]) uncomment = starts_with(lines[i].substr(leading_white_space(lines[i])), bare_prefix);

  std::vector<std::u32string> out;
  out.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u32string_view line = lines[i];
    if (!touched[i]) {
      out.emplace_back(line);
      continue;
    }
    size_t ws = leading_white_space(line);
    std::u32string_view indent = line.substr(0, ws), rest = line.substr(ws);
    // The indentation is kept in front, so the prefix lands after it and nested lines keep their
    // depth.
    std::u32string result(indent);
    if (!uncomment) {
      result += prefix;
      result += rest;
      if (syntax.is_block()) result += suffix;
    } else {
      // The longer prefix goes first; testing the bare one first would match "# x" as well and
      // leave its space in the line.
      if (starts_with(rest, prefix)) rest.remove_prefix(prefix.size());
      else if (starts_with(rest, bare_prefix)) rest.remove_prefix(bare_prefix.size());
      if (syntax.is_block() && ends_with(trim_end(rest), bare_suffix)) rest = rest.substr(0, rest.rfind(bare_suffix));
      result += rest;
    }
    out.push_back(std::move(result));
  }
  // The offsets return as they came in. They keep their character positions and do not shift with
  // the inserted or removed tokens.
  return {join_lines(out), a, b};
}

TextAndSelection indent_lines(std::string_view text, size_t a, size_t b, bool outdent, size_t tab_size) {
  std::u32string unit(tab_size, U' ');
  std::u32string chars = to_chars(text);
  std::vector<std::u32string_view> lines = cut_lines(chars);
  std::vector<char> touched = touched_lines(lines, a, b);
  std::vector<std::u32string> out;
  out.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u32string_view line = lines[i];
    if (!touched[i]) {
      out.emplace_back(line);
    } else if (!outdent) {
      // Empty touched lines get the unit as well, so they end up holding just spaces.
      out.push_back(unit + std::u32string(line));
    } else {
      // Counts up to tab_size spaces, and then a single tab if fewer were found. With tab_size 4,
      // a space and a tab are both removed, while four spaces before a tab leave the tab.
      size_t removed = 0;
      while (removed < tab_size && removed < line.size() && line[removed] == U' ') ++removed;
      if (removed < tab_size && removed < line.size() && line[removed] == U'\t') ++removed;
      out.emplace_back(line.substr(removed));
    }
  }
  return {join_lines(out), a, b};
}

TextAndCursor move_line(std::string_view text, size_t cursor, bool up) {
  std::u32string chars = to_chars(text);
  std::vector<std::u32string_view> lines = cut_lines(chars);
  size_t line = 0, column = 0, start = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t end = start + lines[i].size();
    if (start <= cursor && cursor <= end) {
      line = i;
      column = cursor - start;
      break;
    }
    start = end + 1;
  }
  // The first line cannot go up nor the last one down, so text and cursor come back as they were.
  if ((up && line == 0) || (!up && line + 1 >= lines.size())) return {std::string(text), cursor};
  size_t other = up ? line - 1 : line + 1;
  // Swaps two views; the characters in `chars` stay put and are written out in the new order
  // below.
  std::swap(lines[line], lines[other]);
  std::string out;
  out.reserve(text.size());
  size_t new_start = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    // Adds up the lines before the moved line's new place, with one feed each. Moving down in
    // "ab\ncd" from cursor 1 gives 2 + 1 = 3 for the new start, and the cursor lands at 3 + 1 = 4.
    if (i < other) new_start += lines[i].size() + 1;
    append(out, lines[i]);
  }
  // After the swap lines[other] is the moved line itself, so its length is the limit for the
  // column.
  return {std::move(out), new_start + std::min(column, lines[other].size())};
}

std::optional<TextAndSelection> auto_close_pair(std::string_view text, size_t a, size_t b, char32_t typed) {
  std::optional<char32_t> closer = closer_of(typed);
  if (!closer) return std::nullopt;
  std::u32string chars = to_chars(text);
  // Both ends are cut to the text, so offsets past the end insert the pair at the end.
  size_t lo = std::min({a, b, chars.size()}), hi = std::min(std::max(a, b), chars.size());
  std::u32string out;
  out.reserve(chars.size() + 2);
  if (lo == hi) {
    // The test on lo comes before the look at chars[lo - 1], which would be out of range at the
    // start of the text.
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
  // Both offsets move by the one opener, so the wrapped text stays selected: 0 and 2 over "ab"
  // become 1 and 3 in "(ab)". They come back low then high, whatever order they arrived in.
  return TextAndSelection{to_utf8(out), lo + 1, hi + 1};
}

bool char_at_is(std::string_view text, size_t offset, char32_t c) {
  // `offset` counts characters, so it is turned into a byte position before decoding. At the end
  // of the text there is no character and the answer is false.
  size_t byte = char_to_byte(text, offset);
  if (byte >= text.size()) return false;
  return decode_utf8(text, byte) == c;
}

std::optional<TextAndCursor> delete_empty_pair(std::string_view text, size_t cursor) {
  std::u32string chars = to_chars(text);
  // A pair needs a character on both sides of the cursor, so the two ends of the text are ruled
  // out before indexing.
  if (cursor == 0 || cursor >= chars.size()) return std::nullopt;
  std::optional<char32_t> closer = closer_of(chars[cursor - 1]);
  if (!closer || chars[cursor] != *closer) return std::nullopt;
  // Removes the opener and the closer together: "()" with cursor 1 becomes an empty text with
  // cursor 0.
  chars.erase(cursor - 1, 2);
  return TextAndCursor{to_utf8(chars), cursor - 1};
}

std::string indent_string(size_t tab_size) { return std::string(tab_size, ' '); }

}  // namespace tarn
