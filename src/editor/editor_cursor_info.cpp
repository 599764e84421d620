/*
 * Turns a caret's byte offset into a line and a character column, and looks for the partner of a
 * bracket beside it. compute_cursor_info answers from the cache while document, revision and caret
 * are the same; otherwise it searches line_starts, matches brackets byte by byte and converts the
 * partner's offset to a character index. The cached mark lets that conversion count only from the
 * last bracket looked up. line_starts must already agree with the text.
 */
#include "editor/editor_cursor_info.h"

#include <algorithm>
#include <optional>

namespace tarn {
namespace {

char partner_of(char c) {
  switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    default: return 0;
  }
}

bool is_opening(char c) { return c == '(' || c == '[' || c == '{'; }

// Characters before byte `pos`, walking from the cached mark when it is still valid.
size_t chars_before(const Document& doc, size_t pos, CursorInfoCache& cache) {
  if (cache.mark_revision != doc.revision) {
    bool valid = cache.mark_revision != 0;
    if (valid) {
      // Every change since the mark must lie at or after it. Changes can be missing only when
      // the log is full and does not reach back to the mark.
      for (const TextChange& ch : doc.changes)
        if (ch.revision > cache.mark_revision && ch.pos < cache.mark_byte) valid = false;
      // With the mark at revision 10 and the oldest logged change at 12, change 11 is lost and
      // could lie before the mark.
      if (doc.changes.size() >= TEXT_CHANGE_LOG && doc.changes.front().revision > cache.mark_revision + 1)
        valid = false;
    }
    // Byte 0 has zero characters before it in every text, so it is a valid mark to restart from.
    if (!valid || cache.mark_byte > doc.text.size()) {
      cache.mark_byte = 0;
      cache.mark_chars = 0;
    }
    cache.mark_revision = doc.revision;
  }
  const char* base = doc.text.data();
  // Counts only the bytes between mark and `pos`, adding when `pos` lies ahead and subtracting
  // when it lies behind.
  size_t chars = cache.mark_byte <= pos ? cache.mark_chars + count_chars(base + cache.mark_byte, base + pos)
                                        : cache.mark_chars - count_chars(base + pos, base + cache.mark_byte);
  cache.mark_byte = pos;
  cache.mark_chars = chars;
  return chars;
}

// Byte offset of the partner of the bracket at byte `at`, within the scan limit.
std::optional<size_t> find_partner(const std::string& text, size_t at) {
  char self = text[at];
  char other = partner_of(self);
  // Nested brackets of the same kind still waiting for their partner. In "(a(b)c)" from byte 0,
  // byte 2 raises it to 1, byte 4 lowers it to 0 and byte 6 is the partner.
  size_t depth = 0;
  if (is_opening(self)) {
    size_t stop = std::min(text.size(), at + 1 + BRACKET_SCAN_LIMIT);
    for (size_t p = at + 1; p < stop; ++p) {
      char c = text[p];
      if (c == self) ++depth;
      else if (c == other) {
        if (depth == 0) return p;
        --depth;
      }
    }
  } else {
    size_t stop = at > BRACKET_SCAN_LIMIT ? at - BRACKET_SCAN_LIMIT : 0;
    // `p` is one past the byte looked at, so the unsigned index can reach byte 0 without wrapping.
    for (size_t p = at; p > stop; --p) {
      char c = text[p - 1];
      if (c == self) ++depth;
      else if (c == other) {
        if (depth == 0) return p - 1;
        --depth;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

size_t count_chars(const char* from, const char* to) {
  size_t n = 0;
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte "é" counts once.
  for (const char* p = from; p < to; ++p) n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
  return n;
}

CursorInfo compute_cursor_info(const Document& doc, size_t cursor, CursorInfoCache& cache) {
  cursor = std::min(cursor, doc.text.size());
  if (cache.document != doc.id) {
    cache = CursorInfoCache{};
    cache.document = doc.id;
  }
  if (cache.revision == doc.revision && cache.cursor == cursor) return cache.info;
  const std::string& text = doc.text;
  CursorInfo info;
  const auto& ls = doc.line_starts;
  size_t line = ls.empty() ? 0 : static_cast<size_t>(std::upper_bound(ls.begin(), ls.end(), cursor) - ls.begin()) - 1;
  size_t line_start = ls.empty() ? 0 : ls[line];
  info.line = line + 1;
  info.column = count_chars(text.data() + line_start, text.data() + cursor) + 1;

  cache.bracket_bytes.reset();
  std::optional<size_t> bracket;  // byte offset of the bracket considered
  // The bracket before the caret wins; the one after it is not tried even if the first has no
  // partner.
  if (cursor > 0 && partner_of(text[cursor - 1])) bracket = cursor - 1;
  else if (cursor < text.size() && partner_of(text[cursor])) bracket = cursor;
  if (bracket) {
    if (auto partner = find_partner(text, *bracket)) {
      size_t at_chars = chars_before(doc, *bracket, cache);
      info.bracket_match = true;
      cache.bracket_bytes = std::make_pair(*bracket, *partner);
      // In "é(x)" with the bracket at byte 2 and its partner at byte 4, 1 + 2 gives character
      // index 3.
      info.bracket_pos = *partner > *bracket
                             ? at_chars + count_chars(text.data() + *bracket, text.data() + *partner)
                             : at_chars - count_chars(text.data() + *partner, text.data() + *bracket);
    }
  }
  cache.revision = doc.revision;
  cache.cursor = cursor;
  cache.info = info;
  return info;
}

}  // namespace tarn
