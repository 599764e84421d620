/*
 * Decodes UTF-8 strictly and writes UTF-16 units, recording for each unit the byte it came from.
 * The helper validates one sequence at a time, and its zero length tells the conversion loop to
 * substitute a replacement character and go on.
 */
#include "syntax/syntax_utf16.h"

namespace tarn {
namespace {

// Length of the well-formed sequence starting at `i`, 0 when it is not one.
size_t sequence_length(std::string_view s, size_t i, char32_t* cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t len;
  char32_t value;
  char32_t min;
  // C0 and C1 could only start overlong forms, so two-byte leads begin at C2.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  // Continuation bits alone do not prove validity: E0 80 80 gives value 0, below the three-byte
  // minimum 0x800, and is rejected as overlong.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *cp = value;
  return len;
}

}  // namespace

void utf8_to_utf16(std::string_view bytes, Utf16Line& out) {
  out.units.clear();
  out.byte_of.clear();
  out.units.reserve(bytes.size());
  out.byte_of.reserve(bytes.size() + 1);
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp = 0;
    size_t len = sequence_length(bytes, i, &cp);
    auto at = static_cast<uint32_t>(i);
    if (len == 0) {
      out.units.push_back(u'\uFFFD');
      out.byte_of.push_back(at);
      // Advance one byte only, so a valid character right after a broken lead byte is still
      // decoded.
      i += 1;
      continue;
    }
    if (cp > 0xFFFF) {
      // U+1F4CD gives v = 0xF4CD, hence the pair D83D DCCD.
      char32_t v = cp - 0x10000;
      out.units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
      out.byte_of.push_back(at);
      out.byte_of.push_back(at);
    } else {
      out.units.push_back(static_cast<char16_t>(cp));
      out.byte_of.push_back(at);
    }
    i += len;
  }
  out.byte_of.push_back(static_cast<uint32_t>(bytes.size()));
}

}  // namespace tarn
