#include "git/line_endings.h"

#include <algorithm>

#include "core/lower_case.h"

namespace tarn {
namespace {

// The attribute kinds git reads `text` and `crlf` as.
enum class Declared : uint8_t { Undefined, Binary, Text, Auto };

Declared declared(std::string_view value) {
  if (value == "set" || value == "input") return Declared::Text;
  if (value == "unset") return Declared::Binary;
  if (value == "auto") return Declared::Auto;
  return Declared::Undefined;
}

// Git's counts of a text, by which it guesses whether a file is binary.
struct TextStats {
  size_t lone_cr = 0, crlf = 0, nul = 0;
  long printable = 0, nonprintable = 0;
};

TextStats gather(std::string_view s) {
  TextStats st;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') {
        ++st.crlf;
        ++i;
      } else {
        ++st.lone_cr;
      }
      continue;
    }
    if (c == '\n') continue;
    if (c == 127) {
      ++st.nonprintable;
    } else if (c < 32) {
      if (c == '\b' || c == '\t' || c == '\033' || c == '\014') {
        ++st.printable;
      } else {
        if (c == 0) ++st.nul;
        ++st.nonprintable;
      }
    } else {
      ++st.printable;
    }
  }
  // A DOS end-of-file mark at the very end does not count.
  if (!s.empty() && s.back() == '\032') --st.nonprintable;
  return st;
}

bool looks_binary(const TextStats& st) {
  return st.lone_cr > 0 || st.nul > 0 || (st.printable >> 7) < st.nonprintable;
}

// Git leaves a CR LF alone under guessing when the stored text already holds one.
bool index_has_crlf(std::string_view index) {
  if (index.find('\r') == std::string_view::npos) return false;
  const TextStats st = gather(index);
  return !looks_binary(st) && st.crlf > 0;
}

}  // namespace

AutoCrlf parse_autocrlf(std::optional<std::string_view> value) {
  if (!value) return AutoCrlf::False;
  if (same_ignoring_ascii_case(*value, "input")) return AutoCrlf::Input;
  for (const char* yes : {"true", "yes", "on"})
    if (same_ignoring_ascii_case(*value, yes)) return AutoCrlf::True;
  if (!value->empty() && std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      value->find_first_not_of('0') != std::string_view::npos)
    return AutoCrlf::True;
  return AutoCrlf::False;
}

LineEndingConversion line_ending_conversion(std::string_view text, std::string_view crlf, std::string_view eol,
                                            AutoCrlf autocrlf) {
  Declared d = declared(text);
  if (d == Declared::Undefined) d = declared(crlf);
  // An `eol` value makes a path text unless it is declared binary; with `text=auto` it stays a
  // guess. Either way it only chooses the line ending written out, not what is stored.
  if (d != Declared::Binary && d != Declared::Auto && (eol == "lf" || eol == "crlf")) d = Declared::Text;
  switch (d) {
    case Declared::Binary: return LineEndingConversion::None;
    case Declared::Text: return LineEndingConversion::Text;
    case Declared::Auto: return LineEndingConversion::Auto;
    case Declared::Undefined: break;
  }
  return autocrlf == AutoCrlf::False ? LineEndingConversion::None : LineEndingConversion::Auto;
}

std::string to_git_line_endings(std::string_view worktree, LineEndingConversion conversion, std::string_view index) {
  if (conversion == LineEndingConversion::None || worktree.find("\r\n") == std::string_view::npos)
    return std::string(worktree);
  std::string out;
  out.reserve(worktree.size());
  if (conversion == LineEndingConversion::Auto) {
    if (looks_binary(gather(worktree)) || index_has_crlf(index)) return std::string(worktree);
    // A lone CR made the guess "binary" above, so every CR left is part of a CR LF.
    for (char c : worktree)
      if (c != '\r') out.push_back(c);
    return out;
  }
  for (size_t i = 0; i < worktree.size(); ++i)
    if (!(worktree[i] == '\r' && i + 1 < worktree.size() && worktree[i + 1] == '\n')) out.push_back(worktree[i]);
  return out;
}

}  // namespace tarn
