/*
 * Finds white space at the ends of a text or between its words, comparing ASCII directly and
 * asking ICU about the rest. Trimming and splitting copy no text: the views they return point into
 * the caller's bytes, which must outlive them.
 */
#include "core/white_space.h"

#include <unicode/uchar.h>

#include "core/utf8.h"

namespace tarn {
namespace {

bool ascii_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

}  // namespace

bool is_white_space(char32_t c) {
  if (c < 0x80) return ascii_space(static_cast<unsigned char>(c));
  return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

size_t white_space_prefix(std::string_view s, size_t* chars) {
  size_t i = 0, n = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = 1;
    if (c < 0x80) {
      if (!ascii_space(c)) break;
    } else if (!is_white_space(decode_utf8(s, i, &len))) {
      break;
    }
    i += len;
    ++n;
  }
  if (chars) *chars = n;
  return i;
}

std::string_view trim_start(std::string_view s) { return s.substr(white_space_prefix(s)); }

std::string_view trim_end(std::string_view s) {
  size_t end = s.size();
  while (end > 0) {
    auto c = static_cast<unsigned char>(s[end - 1]);
    if (c < 0x80) {
      if (!ascii_space(c)) break;
      --end;
      continue;
    }
    size_t start = prev_char(s, end);
    size_t len = 0;
    char32_t cp = decode_utf8(s, start, &len);
    // The decoded character must end exactly at end. For 20 80, prev_char passes over the stray 80
    // to the space, whose length 1 does not reach 2, so the malformed tail is kept.
    if (start + len != end || !is_white_space(cp)) break;
    end = start;
  }
  return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

std::vector<std::string_view> white_space_words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t pos = 0;
  while (pos < s.size()) {
    // Trailing white space can take pos to the end; the word is then empty and is not added.
    pos += white_space_prefix(s.substr(pos));
    size_t end = pos;
    while (end < s.size()) {
      size_t len = 0;
      if (is_white_space(decode_utf8(s, end, &len))) break;
      end += len ? len : 1;
    }
    if (end > pos) out.push_back(s.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

}  // namespace tarn
