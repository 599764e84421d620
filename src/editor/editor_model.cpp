/*
 * Finds the lines, characters, words and selection around byte offsets in a document's text. An
 * offset's line comes from a binary search in the document's line_starts, so that table must match
 * the text before a call. The movement functions first bring the offset to a valid position, then
 * find its line and step inside that line's edges. They return the new offset and change nothing;
 * only clamp_selection and move_caret write to the editor state.
 */
#include "editor/editor_model.h"

#include <cstdint>

#include <unicode/uchar.h>

#include <algorithm>

#include "core/utf8.h"

namespace tarn {
namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

char32_t char_at(std::string_view text, size_t pos) { return decode_utf8(text, pos); }

char32_t char_before(std::string_view text, size_t pos) { return decode_utf8(text, prev_char(text, pos)); }

}  // namespace

// ---- lines -----------------------------------------------------------------------------------------

size_t editor_line_count(const Document& doc) { return doc.line_starts.empty() ? 1 : doc.line_starts.size(); }

size_t editor_line_of(const Document& doc, size_t pos) {
  const auto& ls = doc.line_starts;
  if (ls.empty()) return 0;
  return static_cast<size_t>(std::upper_bound(ls.begin(), ls.end(), pos) - ls.begin()) - 1;
}

size_t editor_line_begin(const Document& doc, size_t line) {
  if (doc.line_starts.empty()) return 0;
  return doc.line_starts[std::min(line, doc.line_starts.size() - 1)];
}

size_t editor_line_end(const Document& doc, size_t line) {
  const auto& ls = doc.line_starts;
  if (ls.empty() || line + 1 >= ls.size()) return doc.text.size();
  size_t end = ls[line + 1] - 1;  // the "\n"
  // On an empty line the byte before the break belongs to the line above, or lies before the text,
  // so it is not looked at. For "ab\r\n" end goes from 3 to 2.
  if (end > ls[line] && doc.text[end - 1] == '\r') --end;
  return end;
}

std::string_view editor_line_text(const Document& doc, size_t line) {
  size_t b = editor_line_begin(doc, line);
  return std::string_view(doc.text).substr(b, editor_line_end(doc, line) - b);
}

// ---- characters and words ------------------------------------------------------------------------

CharClass char_class(char32_t cp) {
  if (cp == '\n' || cp == '\r') return CharClass::LineBreak;
  if (cp < 0x80) {
    if (cp == ' ' || cp == '\t' || cp == '\v' || cp == '\f') return CharClass::Space;
    if ((cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_')
      return CharClass::Word;
    return CharClass::Punct;
  }
  UChar32 c = static_cast<UChar32>(cp);
  // White space is tested first, so a no-break space is a blank. Ideographs count as alphabetic,
  // so an unbroken run of them is one word.
  if (u_isUWhiteSpace(c)) return CharClass::Space;
  if (u_isUAlphabetic(c) || u_isdigit(c)) return CharClass::Word;
  int8_t gc = u_charType(c);
  // Marks belong to the letter they sit on; joiners keep an emoji sequence together.
  if (gc == U_NON_SPACING_MARK || gc == U_COMBINING_SPACING_MARK || gc == U_ENCLOSING_MARK ||
      gc == U_CONNECTOR_PUNCTUATION || cp == 0x200D)
    return CharClass::Word;
  return CharClass::Punct;
}

size_t clamp_position(const Document& doc, size_t pos) {
  const std::string& t = doc.text;
  if (pos >= t.size()) return t.size();
  while (pos > 0 && is_continuation(t[pos])) --pos;
  // Runs after the step back to a character start: in "a\r\nb" offset 2 becomes 1, before the
  // whole break.
  if (pos > 0 && t[pos] == '\n' && t[pos - 1] == '\r') --pos;
  return pos;
}

size_t move_char_left(const Document& doc, size_t pos) {
  const std::string& t = doc.text;
  pos = clamp_position(doc, pos);
  if (pos == 0) return 0;
  size_t line = editor_line_of(doc, pos);
  size_t begin = editor_line_begin(doc, line);
  // pos is not 0 here, so a line start means line is at least 1 and the subtraction cannot wrap.
  if (pos == begin) return editor_line_end(doc, line - 1);
  return prev_char(t, pos);
}

size_t move_char_right(const Document& doc, size_t pos) {
  const std::string& t = doc.text;
  pos = clamp_position(doc, pos);
  if (pos >= t.size()) return t.size();
  size_t line = editor_line_of(doc, pos);
  if (pos == editor_line_end(doc, line) && line + 1 < editor_line_count(doc)) return editor_line_begin(doc, line + 1);
  return next_char(t, pos);
}

// In "foo  bar" offset 0 goes to 3, and offset 3 skips both blanks and the word to reach 8.
size_t move_word_right(const Document& doc, size_t pos) {
  const std::string& t = doc.text;
  pos = clamp_position(doc, pos);
  size_t line = editor_line_of(doc, pos);
  size_t end = editor_line_end(doc, line);
  if (pos >= end) return move_char_right(doc, pos);
  while (pos < end && char_class(char_at(t, pos)) == CharClass::Space) pos = next_char(t, pos);
  // Only blanks were left: stop at the line's end, and let the next move cross the break.
  if (pos >= end) return end;
  CharClass run = char_class(char_at(t, pos));
  while (pos < end && char_class(char_at(t, pos)) == run) pos = next_char(t, pos);
  return pos;
}

size_t move_word_left(const Document& doc, size_t pos) {
  const std::string& t = doc.text;
  pos = clamp_position(doc, pos);
  size_t line = editor_line_of(doc, pos);
  size_t begin = editor_line_begin(doc, line);
  if (pos <= begin) return move_char_left(doc, pos);
  while (pos > begin && char_class(char_before(t, pos)) == CharClass::Space) pos = prev_char(t, pos);
  if (pos <= begin) return begin;
  CharClass run = char_class(char_before(t, pos));
  while (pos > begin && char_class(char_before(t, pos)) == run) pos = prev_char(t, pos);
  return pos;
}

ByteRange word_range_at(const Document& doc, size_t pos) {
  const std::string& t = doc.text;
  pos = clamp_position(doc, pos);
  size_t line = editor_line_of(doc, pos);
  size_t begin = editor_line_begin(doc, line);
  size_t end = editor_line_end(doc, line);
  // Without this, an empty line would have prev_char step into the line before.
  if (begin == end) return {pos, pos};
  // At the line's end the word is the one before the caret.
  size_t probe = pos < end ? pos : prev_char(t, pos);
  CharClass run = char_class(char_at(t, probe));
  size_t lo = probe, hi = next_char(t, probe);
  while (lo > begin && char_class(char_before(t, lo)) == run) lo = prev_char(t, lo);
  while (hi < end && char_class(char_at(t, hi)) == run) hi = next_char(t, hi);
  return {lo, hi};
}

// The range ends where the next line begins, which takes in the break; the last line ends with the
// text.
ByteRange line_range_at(const Document& doc, size_t pos) {
  size_t line = editor_line_of(doc, clamp_position(doc, pos));
  size_t next = line + 1 < editor_line_count(doc) ? editor_line_begin(doc, line + 1) : doc.text.size();
  return {editor_line_begin(doc, line), next};
}

// ---- the selection --------------------------------------------------------------------------------

ByteRange selection_range(const EditorState& state) {
  return {std::min(state.cursor, state.anchor), std::max(state.cursor, state.anchor)};
}

std::string_view selected_text(const Document& doc, const EditorState& state) {
  ByteRange r = selection_range(state);
  // Stored offsets may lie past a text that has shrunk, and substr throws when its start is beyond
  // the end. The view returned points into doc.text, so it lasts only until the text changes.
  r.begin = std::min(r.begin, doc.text.size());
  r.end = std::min(r.end, doc.text.size());
  return std::string_view(doc.text).substr(r.begin, r.end - r.begin);
}

size_t clamp_caret(const Document& doc, const EditorState& state, size_t pos) {
  const std::string& t = doc.text;
  if (pos == state.crlf_caret && pos > 0 && pos < t.size() && t[pos] == '\n' && t[pos - 1] == '\r') return pos;
  return clamp_position(doc, pos);
}

void clamp_selection(const Document& doc, EditorState& state) {
  // The allowance holds only while both ends sit on it, and must be dropped before clamping, which
  // consults it. In "a\r\nb" with crlf_caret 2, a caret and anchor at 2 stay; with the anchor at 0
  // the caret goes to 1.
  if (state.cursor != state.crlf_caret || state.anchor != state.crlf_caret) state.crlf_caret = SIZE_MAX;
  state.cursor = clamp_caret(doc, state, state.cursor);
  state.anchor = clamp_caret(doc, state, state.anchor);
  // Clamping moved the caret, so the offset is no longer inside a "\r\n" and the allowance ends.
  if (state.cursor != state.crlf_caret) state.crlf_caret = SIZE_MAX;
}

// Stores pos unchecked, so callers pass a valid position. The open history group is closed even
// when the caret ends up where it was.
void move_caret(EditorState& state, size_t pos, bool extend) {
  state.cursor = pos;
  if (!extend) state.anchor = pos;
  state.history.group_open = false;
}

}  // namespace tarn
