#include "search/pattern_word_classes.h"

#include <algorithm>
#include <vector>

namespace tarn {
namespace {

// Unicode's word characters (UTS #18, annex C), as the items of a character class.
constexpr std::string_view WORD_ITEMS = "\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\p{Join_Control}";

const std::string WORD = "[" + std::string(WORD_ITEMS) + "]";
const std::string NOT_WORD = "[^" + std::string(WORD_ITEMS) + "]";
const std::string BOUNDARY = "(?:(?<=" + WORD + ")(?!" + WORD + ")|(?<!" + WORD + ")(?=" + WORD + "))";
const std::string NOT_BOUNDARY = "(?:(?<=" + WORD + ")(?=" + WORD + ")|(?<!" + WORD + ")(?!" + WORD + "))";
// Shaped as the engine reads [[:<:]] and [[:>:]] (\b(?=\w), \b(?<=\w)), so that a quantifier after
// one applies to the same part.
const std::string WORD_START = BOUNDARY + "(?=" + WORD + ")";
const std::string WORD_END = BOUNDARY + "(?<=" + WORD + ")";

// The byte length of the UTF-8 character at `i` (one for a byte that starts none).
size_t char_bytes(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return std::min(n, s.size() - i);
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One pass over the pattern. It follows only what decides how the rest reads: escapes, quoted
// text, character classes, comments (also those of extended mode, switched per group), verbs
// and callouts with their names and texts.
class Rewriter {
 public:
  explicit Rewriter(std::string_view pattern) : p_(pattern) {}

  std::string run() {
    while (i_ < p_.size()) step();
    return std::move(out_);
  }

 private:
  bool at(std::string_view s) const { return p_.substr(i_, s.size()) == s; }

  void copy(size_t n) {
    n = std::min(n, p_.size() - i_);
    out_.append(p_.substr(i_, n));
    i_ += n;
  }

  // Copies through the next `end` (or to the pattern's end).
  void copy_through(std::string_view end) {
    const size_t found = p_.find(end, i_);
    copy(found == std::string_view::npos ? p_.size() - i_ : found + end.size() - i_);
  }

  void put(const std::string& s, size_t consumed) {
    out_ += s;
    i_ += consumed;
  }

  void step() {
    const char c = p_[i_];
    if (c == '\\') return escape();
    if (c == '[') return char_class();
    if (c == '(') return open_group();
    if (c == ')') {
      if (!groups_.empty()) {
        extended_ = groups_.back();
        groups_.pop_back();
      }
      return copy(1);
    }
    if (c == '#' && extended_) return copy_through("\n");
    copy(1);
  }

  void escape() {
    if (i_ + 1 >= p_.size()) return copy(1);
    switch (p_[i_ + 1]) {
      case 'w': return put(WORD, 2);
      case 'W': return put(NOT_WORD, 2);
      case 'b': return put(BOUNDARY, 2);
      case 'B': return put(NOT_BOUNDARY, 2);
      case 'Q': return copy_through("\\E");
      case 'c':  // a control character named by the next one, whatever it is
        copy(2);
        if (i_ < p_.size()) copy(char_bytes(p_, i_));
        return;
      default: copy(1 + char_bytes(p_, i_ + 1));
    }
  }

  void open_group() {
    if (at("(?#")) return copy_through(")");
    if (at("(*")) {
      size_t j = i_ + 2;
      while (j < p_.size() && ((p_[j] >= 'a' && p_[j] <= 'z') || p_[j] == '_')) ++j;
      if (j > i_ + 2 && j < p_.size() && p_[j] == ':') {  // (*pla: and the like hold a pattern
        groups_.push_back(extended_);
        return copy(j + 1 - i_);
      }
      return copy_through(")");  // a verb or a setting: its name may hold anything but ')'
    }
    if (at("(?C")) return callout();
    if (at("(?") && option_setting()) return;
    groups_.push_back(extended_);
    copy(1);
  }

  // (?C), (?C12) or (?C"text"), whose text may hold anything (its delimiter doubled).
  void callout() {
    groups_.push_back(extended_);
    copy(3);
    if (i_ >= p_.size()) return;
    const char open = p_[i_];
    if (std::string_view("`'\"^%#${").find(open) == std::string_view::npos) return;
    const char close = open == '{' ? '}' : open;
    copy(1);
    while (i_ < p_.size()) {
      if (p_[i_] != close) {
        copy(1);
      } else if (i_ + 1 < p_.size() && p_[i_ + 1] == close) {
        copy(2);
      } else {
        copy(1);
        return;
      }
    }
  }

  // (?x), (?-x), (?^), (?i:...) and the like: only extended mode matters here (its comments).
  bool option_setting() {
    size_t j = i_ + 2;
    bool on = true, extended = extended_;
    for (; j < p_.size(); ++j) {
      const char f = p_[j];
      if (f == '^') {
        extended = false;
      } else if (f == '-') {
        on = false;
      } else if (f == 'x') {
        extended = on;
      } else if (std::string_view("imnsJU").find(f) == std::string_view::npos) {
        break;
      }
    }
    if (j >= p_.size() || (p_[j] != ')' && p_[j] != ':')) return false;
    if (p_[j] == ':') groups_.push_back(extended_);
    extended_ = extended;
    copy(j + 1 - i_);
    return true;
  }

  // The end of a POSIX class such as [:alpha:] or [:^word:] starting at `j`; npos when there
  // is none there.
  size_t posix_end(size_t j) const {
    size_t k = j + 2;
    while (k < p_.size() && (is_letter(p_[k]) || p_[k] == '^')) ++k;
    if (k + 1 < p_.size() && p_[k] == p_[j + 1] && p_[k + 1] == ']') return k + 2;
    return std::string_view::npos;
  }

  // The length of the \E and empty \Q\E pieces at `j`, which the engine skips at a class's start.
  size_t empty_quotes(size_t j) const {
    size_t k = j;
    for (;;) {
      if (p_.substr(k, 2) == "\\E") k += 2;
      else if (p_.substr(k, 4) == "\\Q\\E") k += 4;
      else return k - j;
    }
  }

  void char_class() {
    if (at("[[:<:]]")) return put(WORD_START, 7);
    if (at("[[:>:]]")) return put(WORD_END, 7);
    // The opening as the engine reads it: empty quotes, a caret, empty quotes again; a "]"
    // right after it is an item.
    size_t j = i_ + 1;
    j += empty_quotes(j);
    const bool negated = j < p_.size() && p_[j] == '^';
    if (negated) j += 1 + empty_quotes(j + 1);
    const std::string_view opening = p_.substr(i_, j - i_);
    std::string items;
    bool not_word = false;
    bool has_items = false;       // besides \W
    bool after_not_word = false;  // the last item was \W (a "-" after it is itself, no range)
    for (bool first = true; j < p_.size(); first = false) {
      const char c = p_[j];
      if (c == ']' && !first) break;
      if (c == '[' && j + 1 < p_.size() && std::string_view(":.=").find(p_[j + 1]) != std::string_view::npos) {
        const size_t end = posix_end(j);
        if (end != std::string_view::npos) {
          const std::string_view posix = p_.substr(j, end - j);
          not_word = not_word || posix == "[:^word:]";
          after_not_word = posix == "[:^word:]";
          items += posix == "[:word:]" ? WORD_ITEMS : after_not_word ? "\\E" : posix;
          has_items = has_items || !after_not_word;
          j = end;
          continue;
        }
        // A "[" the engine read as itself: quoted, so that no rewriting further on turns it
        // into the start of a POSIX name.
        items += "\\[";
        has_items = true;
        after_not_word = false;
        ++j;
        continue;
      }
      if (c == '\\' && j + 1 < p_.size()) {
        const char d = p_[j + 1];
        size_t n = 1 + char_bytes(p_, j + 1);
        const bool nothing = d == 'E' || (d == 'Q' && p_.substr(j, 4) == "\\Q\\E");
        after_not_word = d == 'W' || (after_not_word && nothing);
        if (d == 'w') {
          items += WORD_ITEMS;
          has_items = true;
        } else if (d == 'W') {
          // Left out of the class, but something must still part what stood on either side
          // (":" and "]" would read as the end of a POSIX name): an \E, which is nothing.
          items += "\\E";
          not_word = true;
        } else if (d == 'Q') {
          const size_t e = p_.find("\\E", j);
          n = (e == std::string_view::npos ? p_.size() : e + 2) - j;
          items += p_.substr(j, n);
          has_items = has_items || n > 4;
        } else {
          if (d == 'c' && j + 2 < p_.size()) n += char_bytes(p_, j + 2);
          items += p_.substr(j, n);
          has_items = has_items || d != 'E';
        }
        j += n;
        continue;
      }
      // A caret that now opens the items could read as a negation in the classes made below,
      // and a hyphen after the \E that stands for \W as a range.
      if ((c == '^' && !has_items) || (c == '-' && after_not_word)) items += '\\';
      after_not_word = false;
      items.push_back(c);
      has_items = true;
      ++j;
    }
    if (j >= p_.size()) return copy(p_.size() - i_);  // no end: it did not compile as typed either
    i_ = j + 1;
    if (!not_word) {
      out_ += opening;
      // "[:" and the like start a POSIX name when its end follows: the items rewritten above may
      // have taken away the "[" that stopped the engine looking for it.
      if (opening == "[" && !items.empty() && std::string_view(":.=").find(items[0]) != std::string_view::npos)
        out_ += "\\E";
      out_ += items;
      out_ += ']';
      return;
    }
    // A non-word class cannot be an item of a class: the class becomes a group that takes one
    // character. The leading \E keeps a "]" or ":" at the items' start what it was.
    const std::string rest = "[\\E" + items + "]";
    if (!has_items) out_ += negated ? WORD : NOT_WORD;
    else if (!negated) out_ += "(?>" + rest + "|" + NOT_WORD + ")";  // atomic: one way through per character
    else out_ += "(?:(?!" + rest + ")" + WORD + ")";
  }

  std::string_view p_;
  size_t i_ = 0;
  std::string out_;
  bool extended_ = false;     // in extended mode, "#" starts a comment that ends at a line break
  std::vector<bool> groups_;  // the mode outside each open group
};

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string with_unicode_word_classes(std::string_view pattern) { return Rewriter(pattern).run(); }

size_t leading_pattern_settings(std::string_view pattern) {
  static constexpr std::string_view NAMES[] = {
      "UTF",     "UCP",  "NO_AUTO_POSSESS", "NO_DOTSTAR_ANCHOR", "NO_JIT", "NO_START_OPT",
      "NOTEMPTY", "NOTEMPTY_ATSTART", "CR", "LF", "CRLF", "ANYCRLF", "ANY", "NUL", "BSR_ANYCRLF",
      "BSR_UNICODE"};
  static constexpr std::string_view LIMITS[] = {"LIMIT_DEPTH=", "LIMIT_HEAP=", "LIMIT_MATCH=", "LIMIT_RECURSION="};
  size_t i = 0;
  while (pattern.substr(i, 2) == "(*") {
    const size_t close = pattern.find(')', i + 2);
    if (close == std::string_view::npos) break;
    const std::string_view name = pattern.substr(i + 2, close - i - 2);
    bool known = std::find(std::begin(NAMES), std::end(NAMES), name) != std::end(NAMES);
    for (std::string_view limit : LIMITS)
      known = known || (name.substr(0, limit.size()) == limit && all_digits(name.substr(limit.size())));
    if (!known) break;
    i = close + 1;
  }
  return i;
}

}  // namespace tarn
