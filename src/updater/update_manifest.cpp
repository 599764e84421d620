// Sections: the cursor over the body (position, errors), JSON values (literals, numbers,
// strings, skipping), the two manifest forms.
#include "updater/update_manifest.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/utf8.h"

namespace tarn {
namespace {

// The outer object or array counts as level 1, so 128 nested levels are read and the 129th is
// refused.
constexpr int MAX_DEPTH = 128;
// The order is shared: a name's index is its slot in Fields::text, its place in the array form and
// the index to_info reads. The first REQUIRED names are mandatory and "sha256" comes after them,
// so a new field means changing all of these together.
constexpr std::array<const char*, 6> FIELDS = {"version", "pub_date", "notes", "macos_dmg", "macos_zip", "sha256"};
constexpr size_t REQUIRED = 5;
// Lies outside the byte range: peek() widens through unsigned char, so a 0xFF byte gives 255 and
// is not taken for the end.
constexpr int END = -1;

// Thrown inside the reader only and turned into a value at its boundary: every error ends the
// read at once, deep inside nested values.
struct ReadFailure {
  std::string text;
};

// ---- the cursor --------------------------------------------------------------------------

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : END; }
  int next() {
    const int c = peek();
    if (c == END) return END;
    ++pos_;
    if (c == '\n') {
      ++line_;
      column_ = 0;
    } else {
      ++column_;
    }
    return c;
  }
  int peek_non_blank() {
    while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') next();
    return peek();
  }
  // Reports only the bytes already taken. After a mere peek the offending byte is not counted,
  // which is why fail_at_next takes it first: a body of "x" fails at column 1, not 0.
  [[noreturn]] void fail(const std::string& what) const {
    throw ReadFailure{what + " at line " + std::to_string(line_) + " column " + std::to_string(column_)};
  }
  // Takes the next byte and fails with `what` (the byte counted in the position).
  [[noreturn]] void fail_at_next(const std::string& what) {
    next();
    fail(what);
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t line_ = 1;
  size_t column_ = 0;
};

// ---- JSON values -------------------------------------------------------------------------

void expect_literal(Cursor& in, std::string_view word) {
  // Each byte is taken before it is compared, so "nul!" fails at column 4, while "nul" reports the
  // end of input at column 3.
  for (char want : word) {
    const int c = in.next();
    if (c == END) in.fail("EOF while parsing a value");
    if (c != want) in.fail("expected ident");
  }
}

int hex_digit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes exactly four digits, most significant first: "00E9" gives 14 * 16 + 9 = 233.
unsigned read_hex4(Cursor& in) {
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    const int c = in.next();
    if (c == END) in.fail("EOF while parsing a string");
    const int d = hex_digit(c);
    if (d < 0) in.fail("invalid escape");
    value = value * 16 + static_cast<unsigned>(d);
  }
  return value;
}

// The string whose opening quote is next.
std::string read_string(Cursor& in) {
  in.next();
  std::string out;
  while (true) {
    const int c = in.next();
    if (c == END) in.fail("EOF while parsing a string");
    if (c == '"') return out;
    // The end was ruled out above, so `c` is a byte from 0 to 255 and only raw control characters
    // land here. Bytes from 0x80 up are copied below unchanged.
    if (c < 0x20) in.fail("control character (\\u0000-\\u001F) found while parsing a string");
    if (c != '\\') {
      out.push_back(static_cast<char>(c));
      continue;
    }
    const int e = in.next();
    switch (e) {
      case END: in.fail("EOF while parsing a string");
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '/': out.push_back('/'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        unsigned cp = read_hex4(in);
        // The second half of a pair is read only inside the branch below, so meeting one here
        // means it has no first half.
        if (cp >= 0xDC00 && cp <= 0xDFFF) in.fail("lone trailing surrogate in hex escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          // The second read happens only if the first gave a backslash, so the error position
          // stops at the first wrong byte.
          if (in.next() != '\\' || in.next() != 'u') in.fail("unexpected end of hex escape");
          const unsigned low = read_hex4(in);
          if (low < 0xDC00 || low > 0xDFFF) in.fail("lone leading surrogate in hex escape");
          // Each half carries 10 bits: D83D and DE80 give 0x10000 + 0xF400 + 0x280 = 0x1F680.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, static_cast<char32_t>(cp));
        break;
      }
      default: in.fail("invalid escape");
    }
  }
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// A number, described as the type errors name it: integer `5`, floating point `1.5`.
std::string read_number(Cursor& in) {
  std::string text;
  auto take = [&] { text.push_back(static_cast<char>(in.next())); };
  // Demands at least one digit, so "-", "1." and "1e" are refused.
  auto digits = [&] {
    if (in.peek() == END) in.fail("EOF while parsing a value");
    if (!is_digit(in.peek())) in.fail_at_next("invalid number");
    while (is_digit(in.peek())) take();
  };
  bool integer = true;
  if (in.peek() == '-') take();
  if (in.peek() == '0') {
    take();
    // A leading zero must stand alone: "01" fails at column 2.
    if (is_digit(in.peek())) in.fail_at_next("invalid number");
  } else {
    digits();
  }
  if (in.peek() == '.') {
    integer = false;
    take();
    digits();
  }
  if (in.peek() == 'e' || in.peek() == 'E') {
    integer = false;
    take();
    if (in.peek() == '+' || in.peek() == '-') take();
    digits();
  }
  // Integers that fit 64 bits, signed when negative and unsigned otherwise, keep their own
  // spelling. Larger ones, from 18446744073709551616 up, fall through and are described as
  // floating point.
  if (integer) {
    if (text[0] == '-') {
      int64_t v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      if (r.ec == std::errc()) return "integer `" + text + "`";
    } else {
      uint64_t v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      if (r.ec == std::errc()) return "integer `" + text + "`";
    }
  }
  const double value = std::strtod(text.c_str(), nullptr);
  // An overflow such as 1e999 becomes infinity and is refused, even when the number belongs to an
  // unknown key that is only being skipped.
  if (!std::isfinite(value)) in.fail("number out of range");
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string shown(buf, r.ptr);
  // The shortest form of a whole value has no point: 1e2 comes out as "100" and is shown as
  // `100.0`.
  if (shown.find_first_of(".e") == std::string::npos) shown += ".0";
  return "floating point `" + shown + "`";
}

// Escapes quotes, backslashes and newlines, so the quoted value keeps the error text on one line;
// other bytes pass as they are.
std::string quoted_for_error(const std::string& s) {
  std::string out = "string \"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '\n') out += "\\n";
    else out.push_back(c);
  }
  return out + "\"";
}

// Declared ahead because read_any and skip_container call each other.
void skip_container(Cursor& in, int depth, char close);

// Reads any value and returns how a type error names it (null, boolean `true`, integer `5`,
// string "x", sequence, map); the value must be well formed to be named.
std::string read_any(Cursor& in, int depth) {
  // The first byte alone decides the kind of value. Callers that only skip a value drop the
  // returned name, but the syntax is checked all the same.
  const int c = in.peek_non_blank();
  switch (c) {
    case END: in.fail("EOF while parsing a value");
    case 'n': expect_literal(in, "null"); return "null";
    case 't': expect_literal(in, "true"); return "boolean `true`";
    case 'f': expect_literal(in, "false"); return "boolean `false`";
    case '"': return quoted_for_error(read_string(in));
    case '[': skip_container(in, depth, ']'); return "sequence";
    case '{': skip_container(in, depth, '}'); return "map";
    default:
      if (c == '-' || is_digit(c)) return read_number(in);
      in.fail_at_next("expected value");
  }
}

void skip_container(Cursor& in, int depth, char close) {
  // Checked before the bracket is taken and before any further call, so hostile nesting cannot
  // grow the call stack without limit.
  if (depth + 1 > MAX_DEPTH) in.fail_at_next("recursion limit exceeded");
  in.next();
  const char* eof = close == '}' ? "EOF while parsing an object" : "EOF while parsing a list";
  const std::string sep = close == '}' ? "expected `,` or `}`" : "expected `,` or `]`";
  // The empty container is settled here, so a closer found after a comma further down can only be
  // a trailing comma.
  if (in.peek_non_blank() == close) {
    in.next();
    return;
  }
  while (true) {
    if (close == '}') {
      const int k = in.peek_non_blank();
      if (k == END) in.fail(eof);
      if (k != '"') in.fail_at_next("key must be a string");
      // The key is checked for syntax and dropped; repeated keys inside skipped objects are
      // accepted.
      read_string(in);
      const int colon = in.peek_non_blank();
      if (colon == END) in.fail(eof);
      if (colon != ':') in.fail_at_next("expected `:`");
      in.next();
    }
    read_any(in, depth + 1);
    const int c = in.peek_non_blank();
    if (c == END) in.fail(eof);
    if (c == close) {
      in.next();
      return;
    }
    if (c != ',') in.fail_at_next(sep);
    in.next();
    if (in.peek_non_blank() == close) in.fail_at_next("trailing comma");
  }
}

// A text field's value: a string, or (for the digest) null.
std::optional<std::string> read_field(Cursor& in, bool nullable) {
  const int c = in.peek_non_blank();
  if (c == '"') return read_string(in);
  // For a required field null is not accepted here and goes on to read_any, which names it in the
  // type error.
  if (nullable && c == 'n') {
    expect_literal(in, "null");
    return std::nullopt;
  }
  // The wrong value is read to its end first. A malformed one therefore gives its own syntax
  // error, and the type error's position lies after the value.
  const std::string found = read_any(in, 1);
  in.fail("invalid type: " + found + ", expected a string");
}

// ---- the two forms -----------------------------------------------------------------------

struct Fields {
  // An empty optional means the field never came; an empty string is a value and passes as
  // present.
  std::array<std::optional<std::string>, REQUIRED> text;
  std::optional<std::string> sha256;
};

// Dereferences the five texts without a test: both callers must have made sure that they are
// filled.
UpdateInfo to_info(Fields& f) {
  UpdateInfo info;
  info.version = std::move(*f.text[0]);
  info.pub_date = std::move(*f.text[1]);
  info.notes = std::move(*f.text[2]);
  info.macos_dmg = std::move(*f.text[3]);
  info.macos_zip = std::move(*f.text[4]);
  info.sha256 = std::move(f.sha256);
  return info;
}

UpdateInfo read_object(Cursor& in) {
  in.next();
  Fields f;
  // Kept apart from the values because a null digest leaves `sha256` empty; without this a second
  // "sha256" after a null would go unnoticed.
  std::array<bool, FIELDS.size()> seen{};
  if (in.peek_non_blank() == '}') {
    in.next();
  } else {
    while (true) {
      const int k = in.peek_non_blank();
      if (k == END) in.fail("EOF while parsing an object");
      if (k != '"') in.fail_at_next("key must be a string");
      const std::string key = read_string(in);
      // FIELDS.size() stands for an unknown key. Such keys skip the duplicate test, so they may
      // repeat.
      size_t field = FIELDS.size();
      for (size_t i = 0; i < FIELDS.size(); ++i)
        if (key == FIELDS[i]) field = i;
      if (field < FIELDS.size() && seen[field]) in.fail("duplicate field `" + key + "`");
      const int colon = in.peek_non_blank();
      if (colon == END) in.fail("EOF while parsing an object");
      if (colon != ':') in.fail_at_next("expected `:`");
      in.next();
      if (field < REQUIRED) {
        f.text[field] = read_field(in, false);
      } else if (field == REQUIRED) {
        f.sha256 = read_field(in, true);
      } else {
        read_any(in, 1);
      }
      if (field < FIELDS.size()) seen[field] = true;
      const int c = in.peek_non_blank();
      if (c == END) in.fail("EOF while parsing an object");
      if (c == '}') {
        in.next();
        break;
      }
      if (c != ',') in.fail_at_next("expected `,` or `}`");
      in.next();
      if (in.peek_non_blank() == '}') in.fail_at_next("trailing comma");
    }
  }
  // Runs after the closing brace and in FIELDS order: with several fields missing, the first in
  // that order is named, at the position after the brace.
  for (size_t i = 0; i < REQUIRED; ++i)
    if (!f.text[i]) in.fail(std::string("missing field `") + FIELDS[i] + "`");
  return to_info(f);
}

UpdateInfo read_array(Cursor& in) {
  in.next();
  Fields f;
  size_t count = 0;
  // Always throws through fail(), so the code after a call to it is not reached.
  auto short_list = [&] {
    in.fail("invalid length " + std::to_string(count) + ", expected struct UpdateInfo with 6 elements");
  };
  if (in.peek_non_blank() == ']') {
    in.next();
    short_list();
  }
  while (true) {
    // Position replaces the key here: elements 0 to 4 are the texts and element 5 the digest. The
    // count check below stops a seventh from overwriting it.
    if (count < REQUIRED) f.text[count] = read_field(in, false);
    else f.sha256 = read_field(in, true);
    ++count;
    const int c = in.peek_non_blank();
    if (c == END) in.fail("EOF while parsing a list");
    if (c == ']') {
      in.next();
      break;
    }
    if (c != ',') in.fail_at_next("expected `,` or `]`");
    // Refuses the comma after the sixth element, whatever follows it.
    if (count == FIELDS.size()) in.fail_at_next("trailing characters");
    in.next();
    if (in.peek_non_blank() == ']') in.fail_at_next("trailing comma");
  }
  // Five elements are enough: the digest may be left out, as in the object form.
  if (count < REQUIRED) short_list();
  return to_info(f);
}

}  // namespace

// Turns ReadFailure into an error value; other exceptions, such as running out of memory, pass
// through to the caller.
Result<UpdateInfo> parse_update_manifest(std::string_view body) {
  Cursor in(body);
  try {
    UpdateInfo info;
    const int c = in.peek_non_blank();
    if (c == '{') {
      info = read_object(in);
    } else if (c == '[') {
      info = read_array(in);
    } else {
      // Any other value is read whole so the error can name it: "5" gives the type error at column
      // 1, while an empty body fails inside read_any at column 0.
      const std::string found = read_any(in, 0);
      in.fail("invalid type: " + found + ", expected struct UpdateInfo");
    }
    // Only blanks may follow the manifest.
    if (in.peek_non_blank() != END) in.fail_at_next("trailing characters");
    return info;
  } catch (const ReadFailure& failure) {
    return make_error(failure.text);
  }
}

}  // namespace tarn
