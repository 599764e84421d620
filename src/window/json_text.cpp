/*
 * Writes floats and strings as JSON text. A float keeps its shortest round-trip digits and always
 * shows a fraction or an exponent, so it does not read as an integer.
 */
#include "window/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tarn {

std::string json_float(float value) {
  // JSON has no NaN or infinity.
  if (!std::isfinite(value)) return "null";
  std::string out;
  // signbit also catches negative zero, which comes out as "-0.0".
  if (std::signbit(value)) out += '-';
  if (value == 0.0f) return out + "0.0";

  // to_chars gives the shortest round-trip digits; we only re-lay them out.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // "d[.ddd]e±XX"
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exp10 = std::atoi(std::string(sci.substr(e + 1)).c_str());

  const int n = static_cast<int>(digits.size());
  // For 1234.5 the digits are 12345 and exp10 is 3, so k = -1 and kk = 4: the point goes after the
  // fourth digit. For 1500, k = 2 and kk = 4 give "1500.0".
  const int k = exp10 - (n - 1);  // value = digits × 10^k
  const int kk = n + k;           // 10^(kk-1) <= value < 10^kk
  if (k >= 0 && kk <= 13) {
    out += digits;
    out.append(static_cast<size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 13) {
    out += digits.substr(0, static_cast<size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<size_t>(kk));
  } else if (kk > -6 && kk <= 0) {
    // 0.00015 has kk = -3: three zeros, then 15.
    out += "0.";
    out.append(static_cast<size_t>(-kk), '0');
    out += digits;
  } else {
    // 1.5e-7 has kk = -6 and lands here.
    out += digits[0];
    if (n > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(kk - 1);
  }
  return out;
}

void append_json_string(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xf];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace tarn
