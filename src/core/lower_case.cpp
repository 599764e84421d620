#include "core/lower_case.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "core/utf8.h"

namespace tarn {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The full lower-case form of one code point in the root locale ("" to ICU; a null locale would
// be the user's). One code point alone: no context-dependent mapping can apply.
void append_lower_code_point(std::string& out, char32_t cp) {
  UChar in[2];
  int32_t in_len = 0;
  UBool error = false;
  U16_APPEND(in, in_len, 2, static_cast<UChar32>(cp), error);
  UChar lowered[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strToLower(lowered, 8, in, in_len, "", &status);
  if (error || U_FAILURE(status)) {
    append_utf8(out, cp);
    return;
  }
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(lowered, i, n, c);
    append_utf8(out, static_cast<char32_t>(c));
  }
}

}  // namespace

void append_lower_case(std::string& out, std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(ascii_lower(s[i]));
      ++i;
      continue;
    }
    size_t len = 0;
    const char32_t cp = decode_utf8(s, i, &len);
    if (cp == U'\uFFFD' && len == 1) {
      out.push_back(s[i]);  // not UTF-8: kept
      ++i;
      continue;
    }
    append_lower_code_point(out, cp);
    i += len;
  }
}

std::string lower_case(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  append_lower_case(out, utf8);
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace tarn
