// Each operation finds the lines around the positions and builds only their replacement.
#include "editor/line_ops.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

#include "core/lower_case.h"
#include "core/utf8.h"
#include "core/white_space.h"

namespace tarn {
namespace {

// Quotes map to themselves, so a quote is opener and closer at once. An empty result tells the
// callers that the character opens no pair.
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

// Besides alphabetic characters this accepts the three Unicode number categories, so a character
// such as ½ counts as well as 7. auto_close_pair_bytes uses it to keep the apostrophe in a word
// like don't from being paired.
bool letter_or_digit(char32_t c) {
  auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  int8_t category = u_charType(cp);
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

}  // namespace

// The views returned point at string literals, so they stay valid after `name` is gone. Table
// entries must be lower case, because the name is lowered before the comparison: "Python" is found
// as "python" and gives "# ". An empty suffix is what makes is_block() false.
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

std::string indent_string(size_t tab_size) { return std::string(tab_size, ' '); }

namespace {

// The limit is applied before rounding down to a character boundary, so later substr calls stay in
// range and an edit never cuts a character in two.
size_t clamp_pos(std::string_view text, size_t pos) { return floor_char_boundary(text, std::min(pos, text.size())); }

// Start of the line holding byte `pos`, and the end (its line feed or the text's end).
size_t line_start_at(std::string_view text, size_t pos) {
  // Without this return, pos - 1 would wrap around to the largest size_t and rfind would search
  // the whole text.
  if (pos == 0) return 0;
  // Searching from pos - 1 makes a position on a line feed belong to the line that feed ends: in
  // "ab\ncd" position 2 gives start 0, and position 3 gives start 3.
  size_t nl = text.rfind('\n', pos - 1);
  return nl == std::string_view::npos ? 0 : nl + 1;
}
size_t line_end_at(std::string_view text, size_t pos) {
  size_t nl = text.find('\n', pos);
  return nl == std::string_view::npos ? text.size() : nl;
}

// The lines that [lo, hi] touches, as one range from the first one's start to the last one's
// end (a line is touched when its closed range meets [lo, hi]).
struct LineSpan {
  size_t start = 0;
  size_t end = 0;
};
// Needs lo <= hi. A selection that ends right at the start of a line includes that line: in "a\nb"
// the range [0, 2] spans 0 to 3.
LineSpan touched_span(std::string_view text, size_t lo, size_t hi) {
  return {line_start_at(text, lo), line_end_at(text, hi)};
}

// Calls f(line) for each line of `span` in order.
template <typename F>
void for_each_line(std::string_view text, LineSpan span, F&& f) {
  // f runs at least once, even for an empty span, so an empty line can be commented or indented.
  // For "a\n" with span 0 to 2 it sees "a" and then the empty last line.
  size_t start = span.start;
  for (;;) {
    size_t end = line_end_at(text, start);
    if (end > span.end) end = span.end;
    f(text.substr(start, end - start));
    if (end >= span.end) break;
    start = end + 1;
  }
}

// Where a position of the old text stands after `edit` when it keeps its CHARACTER offset:
// positions before the edit stay; others walk as many characters from the edit's start through
// the inserted text and on into the unchanged rest.
size_t same_char_offset(std::string_view text, const ByteEdit& edit, size_t pos) {
  if (pos <= edit.pos) return pos;
  size_t chars = utf8_length(text.substr(edit.pos, pos - edit.pos));
  size_t in_inserted = utf8_length(edit.inserted);
  // The position falls inside the new text. When "ab" becomes "// ab", a caret at 1 stays at 1,
  // between the slashes; it does not follow the letter it stood before.
  if (chars <= in_inserted) return edit.pos + char_to_byte(edit.inserted, chars);
  std::string_view rest = text.substr(edit.pos + edit.removed);
  // The edit shortened the text, so the walk goes on past it. Outdenting the first line of "
  // a\nbc" by 4 inserts "a"; a caret at 3 uses up that one character and walks two more into
  // "\nbc", ending at byte 3 again.
  return edit.pos + edit.inserted.size() + char_to_byte(rest, chars - in_inserted);
}

// Takes caret and anchor as offsets of the old text. The edit is built with zeros in their place
// first, because same_char_offset reads its position, removed length and inserted text.
ByteEdit lines_edit(std::string_view text, LineSpan span, std::string inserted, size_t caret, size_t anchor) {
  ByteEdit edit{span.start, span.end - span.start, std::move(inserted), 0, 0};
  edit.caret = same_char_offset(text, edit, caret);
  edit.anchor = same_char_offset(text, edit, anchor);
  return edit;
}

ByteEdit no_edit(size_t caret, size_t anchor) { return ByteEdit{caret, 0, {}, caret, anchor}; }

bool starts_with_bytes(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool ends_with_bytes(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// Position and removed length are cut to the text, so an edit reaching past the end removes what
// is there instead of making substr throw.
std::string apply_byte_edit(std::string_view text, const ByteEdit& edit) {
  size_t pos = std::min(edit.pos, text.size());
  size_t removed = std::min(edit.removed, text.size() - pos);
  std::string out;
  out.reserve(text.size() - removed + edit.inserted.size());
  out.append(text.substr(0, pos)).append(edit.inserted).append(text.substr(pos + removed));
  return out;
}

// Inserting a feed plus the copy at the line's end also works on a last line without a feed. In
// "ab\ncd" with the caret at 1, "\nab" goes in at 2 and the caret moves by 2 + 1 to 4, column 1 of
// the copy.
ByteEdit duplicate_line_bytes(std::string_view text, size_t caret) {
  caret = clamp_pos(text, caret);
  size_t s = line_start_at(text, caret), e = line_end_at(text, caret);
  std::string inserted = "\n";
  inserted.append(text.substr(s, e - s));
  size_t after = caret + (e - s) + 1;
  return ByteEdit{e, 0, std::move(inserted), after, after};
}

ByteEdit toggle_line_comment_bytes(std::string_view text, size_t caret, size_t anchor, std::string_view language) {
  caret = clamp_pos(text, caret);
  anchor = clamp_pos(text, anchor);
  CommentSyntax syntax = comment_tokens(language);
  std::string_view prefix = syntax.prefix, suffix = syntax.suffix;
  std::string_view bare_prefix = tarn::trim_end(prefix), bare_suffix = tarn::trim(suffix);
  LineSpan span = touched_span(text, std::min(caret, anchor), std::max(caret, anchor));

  // One touched line without the prefix is enough to comment them all, and lines already commented
  // then get a second prefix. A blank line counts as lacking it. The bare prefix is compared, so
  // "//x" is recognised as well as "// x".
  bool uncomment = true;
  for_each_line(text, span, [&](std::string_view line) {
    if (uncomment) uncomment = starts_with_bytes(line.substr(white_space_prefix(line)), bare_prefix);
  });
  std::string out;
  out.reserve(span.end - span.start + 16);
  bool first = true;
  for_each_line(text, span, [&](std::string_view line) {
    if (!first) out += '\n';
    first = false;
    size_t ws = white_space_prefix(line);
    std::string_view indent = line.substr(0, ws), rest = line.substr(ws);
    out.append(indent);
    if (!uncomment) {
      out.append(prefix).append(rest);
      if (syntax.is_block()) out.append(suffix);
      return;
    }
    // The prefix with its space must be tried first: the bare one matches "// x" too and would
    // leave the space behind.
    if (starts_with_bytes(rest, prefix)) rest.remove_prefix(prefix.size());
    else if (starts_with_bytes(rest, bare_prefix)) rest.remove_prefix(bare_prefix.size());
    if (syntax.is_block() && ends_with_bytes(tarn::trim_end(rest), bare_suffix)) rest = rest.substr(0, rest.rfind(bare_suffix));
    out.append(rest);
  });
  return lines_edit(text, span, std::move(out), caret, anchor);
}

ByteEdit indent_lines_bytes(std::string_view text, size_t caret, size_t anchor, bool outdent, size_t tab_size) {
  caret = clamp_pos(text, caret);
  anchor = clamp_pos(text, anchor);
  LineSpan span = touched_span(text, std::min(caret, anchor), std::max(caret, anchor));
  std::string out;
  out.reserve(span.end - span.start + tab_size * 8);
  bool first = true;
  for_each_line(text, span, [&](std::string_view line) {
    if (!first) out += '\n';
    first = false;
    if (!outdent) {
      out.append(tab_size, ' ').append(line);
      return;
    }
    // With tab_size 4, six leading spaces lose four, and two spaces followed by a tab lose all
    // three characters. The tab is taken when the spaces stopped short of tab_size, so a full step
    // of spaces leaves a following tab in place.
    size_t removed = 0;
    while (removed < tab_size && removed < line.size() && line[removed] == ' ') ++removed;
    if (removed < tab_size && removed < line.size() && line[removed] == '\t') ++removed;
    out.append(line.substr(removed));
  });
  return lines_edit(text, span, std::move(out), caret, anchor);
}

ByteEdit move_line_bytes(std::string_view text, size_t caret, bool up) {
  caret = clamp_pos(text, caret);
  size_t s = line_start_at(text, caret), e = line_end_at(text, caret);
  std::string_view line = text.substr(s, e - s);
  if (up) {
    if (s == 0) return no_edit(caret, caret);
    // s - 1 is the feed that ends the line above, so this finds that line's start. Moving up in
    // "ab\ncd" from caret 4 replaces bytes 0 to 5 with "cd\nab" and puts the caret at 1.
    size_t ps = line_start_at(text, s - 1);
    std::string_view above = text.substr(ps, s - 1 - ps);
    std::string out;
    out.reserve(e - ps);
    out.append(line).append("\n").append(above);
    size_t after = ps + (caret - s);
    return ByteEdit{ps, e - ps, std::move(out), after, after};
  }
  // No feed follows the line, so there is nothing below to swap with. In a text that ends in a
  // feed, the empty last line still counts as a line below.
  if (e == text.size()) return no_edit(caret, caret);
  size_t ne = line_end_at(text, e + 1);
  std::string_view below = text.substr(e + 1, ne - e - 1);
  std::string out;
  out.reserve(ne - s);
  out.append(below).append("\n").append(line);
  // The line below now comes first, so the moved line starts after it and its feed: in "ab\ncd"
  // caret 1 becomes 0 + 2 + 1 + 1 = 4.
  size_t after = s + below.size() + 1 + (caret - s);
  return ByteEdit{s, ne - s, std::move(out), after, after};
}

std::optional<ByteEdit> auto_close_pair_bytes(std::string_view text, size_t caret, size_t anchor, char32_t typed) {
  std::optional<char32_t> closer = closer_of(typed);
  if (!closer) return std::nullopt;
  size_t lo = clamp_pos(text, std::min(caret, anchor)), hi = clamp_pos(text, std::max(caret, anchor));
  std::string open = encode_utf8(typed), close = encode_utf8(*closer);
  if (lo == hi) {
    if (typed == U'\'' && lo > 0 && letter_or_digit(decode_utf8(text, prev_char(text, lo)))) return std::nullopt;
    size_t after = lo + open.size();
    return ByteEdit{lo, 0, open + close, after, after};
  }
  std::string out = open;
  out.append(text.substr(lo, hi - lo)).append(close);
  // Both ends shift by the opener alone, so the same text stays selected inside the pair: "ab"
  // selected and wrapped in parentheses gives "(ab)" with anchor 1 and caret 3.
  return ByteEdit{lo, hi - lo, std::move(out), hi + open.size(), lo + open.size()};
}

bool char_at_is_bytes(std::string_view text, size_t pos, char32_t c) {
  return pos < text.size() && decode_utf8(text, floor_char_boundary(text, pos)) == c;
}

std::optional<ByteEdit> delete_empty_pair_bytes(std::string_view text, size_t caret) {
  // Every opener and closer is ASCII, and an ASCII byte is never part of a longer character.
  if (caret == 0 || caret >= text.size()) return std::nullopt;
  // The cast keeps bytes above 127 from turning negative where char is signed; as values from 128
  // to 255 they match no opener.
  std::optional<char32_t> closer = closer_of(static_cast<unsigned char>(text[caret - 1]));
  if (!closer || static_cast<unsigned char>(text[caret]) != *closer) return std::nullopt;
  return ByteEdit{caret - 1, 2, {}, caret - 1, caret - 1};
}

ByteEdit new_line_bytes(std::string_view text, size_t caret, size_t anchor, size_t tab_size) {
  caret = clamp_pos(text, caret);
  anchor = clamp_pos(text, anchor);
  // Just the part before the caret is looked at, so Enter inside the indentation copies the white
  // space to the left of the caret and no more.
  std::string_view line = text.substr(line_start_at(text, caret), caret - line_start_at(text, caret));
  size_t indent_end = line.find_first_not_of(" \t");
  std::string insert = "\n";
  // No other character found means that this part is empty or blank, and it is copied whole.
  insert.append(line.substr(0, indent_end == std::string_view::npos ? line.size() : indent_end));
  std::string_view head = tarn::trim_end(line);
  if (!head.empty()) {
    char last = head.back();
    // With tab_size 4, Enter after "  f(" inserts a feed and 2 + 4 spaces. Comparing the last byte
    // is enough, since these openers are ASCII.
    if (last == '{' || last == '(' || last == '[' || last == ':') insert += indent_string(tab_size);
  }
  return replace_selection_bytes(text, caret, anchor, insert);
}

// The caret and anchor may come in either order; both end up after `s`, so nothing stays selected.
ByteEdit replace_selection_bytes(std::string_view text, size_t caret, size_t anchor, std::string_view s) {
  size_t lo = clamp_pos(text, std::min(caret, anchor)), hi = clamp_pos(text, std::max(caret, anchor));
  size_t after = lo + s.size();
  return ByteEdit{lo, hi - lo, std::string(s), after, after};
}

}  // namespace tarn
