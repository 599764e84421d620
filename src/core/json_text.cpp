#include "core/json_text.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tarn {

std::string json_float(float value) {
  // JSON has no infinity or NaN, and a null would make the reader refuse the whole file.
  if (std::isnan(value)) value = 0.0f;
  else if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
  std::string out;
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
    out += "0.";
    out.append(static_cast<size_t>(-kk), '0');
    out += digits;
  } else {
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

namespace {

// The length of the JSON number at the start of `s` (RFC 8259 grammar), or 0 when there is none.
size_t json_number_length(std::string_view s) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > start;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (i < s.size() && s[i] == '0') ++i;
  else if (!digits()) return 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return 0;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return 0;
  }
  return i;
}

}  // namespace

std::optional<std::string> clamp_huge_json_numbers(std::string_view text) {
  std::optional<std::string> out;
  size_t copied = 0;  // text[copied..i) still to be copied to `out`
  bool in_string = false;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') i += 2;
      else {
        if (c == '"') in_string = false;
        ++i;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
      ++i;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) {
      ++i;
      continue;
    }
    size_t n = json_number_length(text.substr(i));
    // A run that is not a whole number token stays for the parser to refuse ("01", "1.e5").
    size_t run = i;
    while (run < text.size() && std::string_view("0123456789+-.eE").find(text[run]) != std::string_view::npos) ++run;
    if (n == 0 || i + n != run) {
      i = run;
      continue;
    }
    std::string token(text.substr(i, n));
    errno = 0;
    double d = std::strtod(token.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(d)) {
      if (!out) out.emplace();
      out->append(text.substr(copied, i - copied));
      out->append(d > 0 ? "1.7976931348623157e308" : "-1.7976931348623157e308");
      copied = i + n;
    }
    i += n;
  }
  if (out) out->append(text.substr(copied));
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
