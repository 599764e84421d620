/*
 * Checks, repairs, decodes and encodes UTF-8, and converts between byte offsets and character
 * counts. Validation, repair and decoding all rest on one sequence check, which looks at no more
 * than the bytes available. The offset functions only ask whether a byte is a continuation byte
 * (10xxxxxx), so they accept malformed text without reporting it, and their character counts hold
 * only for valid text.
 */
#include "core/utf8.h"

namespace tarn {
namespace {

// Length of the valid sequence starting at `p`, or 0 when it is invalid there.
size_t valid_sequence_length(const unsigned char* p, size_t avail) {
  unsigned char c = p[0];
  if (c < 0x80) return 1;
  // 80..BF cannot start a sequence, and C0 and C1 could only begin overlong forms of ASCII.
  if (c < 0xC2) return 0;
  if (c < 0xE0) return (avail >= 2 && (p[1] & 0xC0) == 0x80) ? 2 : 0;
  if (c < 0xF0) {
    if (avail < 3) return 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // The second byte's range narrows here: after E0, anything below A0 would be overlong (under
    // U+0800), and after ED, anything above 9F would be a surrogate.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
    if (p[1] < lo || p[1] > hi || (p[2] & 0xC0) != 0x80) return 0;
    return 3;
  }
  if (c < 0xF5) {
    if (avail < 4) return 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // Likewise, F0 needs 90 or more to reach U+10000, and F4 at most 8F to stay within U+10FFFF.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
    if (p[1] < lo || p[1] > hi || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return 0;
    return 4;
  }
  return 0;
}

// Length of the maximal prefix of an invalid sequence (at least 1), per the Unicode
// "substitution of maximal subparts" practice.
size_t invalid_subpart_length(const unsigned char* p, size_t avail) {
  unsigned char c = p[0];
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c < 0xE0) need = 2;
  else if (c >= 0xE0 && c < 0xF0) { need = 3; if (c == 0xE0) lo = 0xA0; if (c == 0xED) hi = 0x9F; }
  else if (c >= 0xF0 && c < 0xF5) { need = 4; if (c == 0xF0) lo = 0x90; if (c == 0xF4) hi = 0x8F; }
  else return 1;
  size_t i = 1;
  // Stops at the first byte that cannot continue the sequence: E2 82 41 gives 2, so 41 survives as
  // its own character, while ED A0 80 gives 1 because A0 exceeds 9F.
  while (i < need && i < avail) {
    unsigned char b = p[i];
    bool ok = (i == 1) ? (b >= lo && b <= hi) : ((b & 0xC0) == 0x80);
    if (!ok) break;
    ++i;
  }
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), i = 0;
  while (i < n) {
    // Fast path over ASCII runs.
    while (i + 8 <= n) {
      uint64_t w;
      __builtin_memcpy(&w, p + i, 8);
      // The mask tests the top bit of all eight bytes, so byte order does not matter; a hit leaves
      // i where it is for the sequence check below.
      if (w & 0x8080808080808080ULL) break;
      i += 8;
    }
    // The ASCII run may have ended exactly at n, where there is no byte to read.
    if (i >= n) break;
    size_t len = valid_sequence_length(p + i, n - i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), i = 0;
  std::string out;
  out.reserve(n + 16);
  while (i < n) {
    size_t len = valid_sequence_length(p + i, n - i);
    if (len) {
      out.append(bytes.data() + i, len);
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      i += invalid_subpart_length(p + i, n - i);
    }
  }
  return out;
}

char32_t decode_utf8(std::string_view text, size_t pos, size_t* len) {
  if (pos >= text.size()) {
    if (len) *len = 0;
    return 0xFFFD;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  size_t avail = text.size() - pos;
  size_t l = avail ? valid_sequence_length(p, avail) : 0;
  // Unlike utf8_lossy, this steps a single byte over bad input: E2 82 41 yields two U+FFFD before
  // the 41, not one.
  if (len) *len = l ? l : (avail ? 1 : 0);
  switch (l) {
    case 1: return p[0];
    case 2: return ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3: return ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    case 4: return ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    default: return 0xFFFD;
  }
}

void append_utf8(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so surrogates and values that are too large come out as
  // the three bytes of U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode_utf8(char32_t cp) {
  std::string s;
  append_utf8(s, cp);
  return s;
}

size_t utf8_length(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

size_t char_to_byte(std::string_view text, size_t chars) {
  size_t i = 0, n = text.size();
  while (i < n && chars > 0) {
    i = next_char(text, i);
    --chars;
  }
  return i;
}

size_t byte_to_char(std::string_view text, size_t bytes) {
  if (bytes > text.size()) bytes = text.size();
  // In 61 C3 A9, offset 2 falls inside the second character and moves back to 1, so the result is
  // 1.
  bytes = floor_char_boundary(text, bytes);
  return utf8_length(text.substr(0, bytes));
}

size_t floor_char_boundary(std::string_view text, size_t bytes) {
  if (bytes >= text.size()) return text.size();
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return bytes;
}

size_t next_char(std::string_view text, size_t bytes) {
  if (bytes >= text.size()) return text.size();
  ++bytes;
  while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
  return bytes;
}

size_t prev_char(std::string_view text, size_t bytes) {
  if (bytes == 0) return 0;
  if (bytes > text.size()) bytes = text.size();
  // Stepping back first takes a boundary to the character before it; from inside a character, the
  // walk ends at that character's own start.
  --bytes;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return bytes;
}

std::string_view utf8_prefix(std::string_view text, size_t n) {
  return text.substr(0, char_to_byte(text, n));
}

}  // namespace tarn
