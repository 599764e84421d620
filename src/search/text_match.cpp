#include "search/text_match.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstring>

#include "core/lower_case.h"
#include "core/utf8.h"

namespace tarn {
namespace {

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Calls `fn(groups, count)` for every match of the find-all iteration: leftmost-first, each
// search resuming where the previous match ended; an empty match touching the previous match's
// end is skipped and the search resumes one character on.
template <class Fn>
void for_each_regex_match(const RE2& re, std::string_view text, int groups, Fn&& fn) {
  std::vector<re2::StringPiece> m(static_cast<size_t>(groups));
  re2::StringPiece input(text.data(), text.size());
  size_t pos = 0;
  std::optional<size_t> last_end;
  while (pos <= text.size()) {
    if (!re.Match(input, pos, text.size(), RE2::UNANCHORED, m.data(), groups)) break;
    size_t start = static_cast<size_t>(m[0].data() - text.data());
    size_t end = start + m[0].size();
    if (start == end && last_end && start == *last_end) {
      if (start >= text.size()) break;
      pos = next_char(text, start);
      continue;
    }
    fn(m.data(), groups);
    last_end = end;
    if (end == start) {
      if (end >= text.size()) break;
      pos = next_char(text, end);
    } else {
      pos = end;
    }
  }
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Appends the capture group named or numbered `ref` (nothing when it does not exist or did not
// take part).
void append_group(std::string& out, const RE2& re, std::string_view ref, const re2::StringPiece* groups, int count) {
  int index = -1;
  if (!ref.empty() && std::all_of(ref.begin(), ref.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    if (ref.size() <= 9) index = std::stoi(std::string(ref));
  } else {
    const auto& names = re.NamedCapturingGroups();
    auto it = names.find(std::string(ref));
    if (it != names.end()) index = it->second;
  }
  if (index < 0 || index >= count || groups[index].data() == nullptr) return;
  out.append(groups[index].data(), groups[index].size());
}

void expand_replacement(std::string& out, std::string_view rep, const RE2& re, const re2::StringPiece* groups,
                        int count) {
  size_t i = 0;
  while (i < rep.size()) {
    size_t dollar = rep.find('$', i);
    if (dollar == std::string_view::npos) {
      out.append(rep.substr(i));
      return;
    }
    out.append(rep.substr(i, dollar - i));
    i = dollar + 1;
    if (i < rep.size() && rep[i] == '$') {
      out.push_back('$');
      ++i;
      continue;
    }
    if (i < rep.size() && rep[i] == '{') {
      size_t close = rep.find('}', i + 1);
      if (close != std::string_view::npos && close > i + 1) {
        append_group(out, re, rep.substr(i + 1, close - i - 1), groups, count);
        i = close + 1;
        continue;
      }
      out.push_back('$');  // no reference: the dollar sign stays
      continue;
    }
    size_t end = i;
    while (end < rep.size() && is_name_char(rep[end])) ++end;
    if (end == i) {
      out.push_back('$');
      continue;
    }
    append_group(out, re, rep.substr(i, end - i), groups, count);
    i = end;
  }
}

}  // namespace

std::unique_ptr<RE2> compile_pattern(std::string_view pattern, bool case_sensitive, std::string* error) {
  RE2::Options options;
  options.set_case_sensitive(case_sensitive);
  options.set_log_errors(false);
  auto re = std::make_unique<RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  if (!re->ok()) {
    if (error) *error = re->error();
    return nullptr;
  }
  return re;
}

void append_regex_matches(const RE2& re, std::string_view text, std::vector<MatchRange>& out) {
  for_each_regex_match(re, text, 1, [&](const re2::StringPiece* m, int) {
    size_t start = static_cast<size_t>(m[0].data() - text.data());
    out.push_back({start, start + m[0].size()});
  });
}

void append_literal_matches(std::string_view text, std::string_view query, std::vector<MatchRange>& out) {
  if (query.empty()) return;
  size_t pos = 0;
  while (pos + query.size() <= text.size()) {
    const void* hit = memmem(text.data() + pos, text.size() - pos, query.data(), query.size());
    if (!hit) break;
    size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
    out.push_back({at, at + query.size()});
    pos = at + query.size();
  }
}

void append_caseless_matches(std::string_view text, std::string_view lowered_query, std::vector<MatchRange>& out) {
  if (lowered_query.empty()) return;
  if (is_ascii(text)) {
    // Lower-casing keeps every offset: search the lowered copy, report the same ranges.
    append_literal_matches(ascii_lower(text), lowered_query, out);
    return;
  }
  // The lowered text, with the lowered offset where each original character starts.
  std::string lowered;
  lowered.reserve(text.size());
  std::vector<size_t> low_start;
  std::vector<size_t> orig_start;
  size_t i = 0;
  while (i < text.size()) {
    size_t next = next_char(text, i);
    low_start.push_back(lowered.size());
    orig_start.push_back(i);
    append_lower_case(lowered, text.substr(i, next - i));
    i = next;
  }
  low_start.push_back(lowered.size());
  orig_start.push_back(text.size());
  std::vector<MatchRange> found;
  append_literal_matches(lowered, lowered_query, found);
  for (const MatchRange& m : found) {
    // Both ends must fall on the boundary of an original character's lowered form.
    auto b = std::lower_bound(low_start.begin(), low_start.end(), m.start);
    auto e = std::lower_bound(low_start.begin(), low_start.end(), m.end);
    if (b == low_start.end() || *b != m.start || e == low_start.end() || *e != m.end) continue;
    out.push_back({orig_start[static_cast<size_t>(b - low_start.begin())],
                   orig_start[static_cast<size_t>(e - low_start.begin())]});
  }
}

std::vector<MatchRange> find_matches(std::string_view text, std::string_view query, bool case_sensitive, bool regex) {
  std::vector<MatchRange> out;
  if (query.empty()) return out;
  if (regex) {
    if (auto re = compile_pattern(query, case_sensitive)) append_regex_matches(*re, text, out);
  } else if (case_sensitive) {
    append_literal_matches(text, query, out);
  } else {
    append_caseless_matches(text, lower_case(query), out);
  }
  return out;
}

std::optional<size_t> pick_next_match(const std::vector<MatchRange>& matches, size_t reference, bool backwards) {
  if (matches.empty()) return std::nullopt;
  if (!backwards) {
    auto it = std::upper_bound(matches.begin(), matches.end(), reference,
                               [](size_t ref, const MatchRange& m) { return ref < m.start; });
    return it == matches.end() ? 0 : static_cast<size_t>(it - matches.begin());
  }
  auto it = std::lower_bound(matches.begin(), matches.end(), reference,
                             [](const MatchRange& m, size_t ref) { return m.start < ref; });
  return it == matches.begin() ? matches.size() - 1 : static_cast<size_t>(it - matches.begin()) - 1;
}

std::optional<ReplacedOne> replace_one(std::string_view text, std::string_view query, bool case_sensitive, bool regex,
                                       size_t reference, std::string_view replacement) {
  auto matches = find_matches(text, query, case_sensitive, regex);
  if (matches.empty()) return std::nullopt;
  auto it = std::find_if(matches.begin(), matches.end(), [&](const MatchRange& m) { return m.start >= reference; });
  const MatchRange& m = it != matches.end() ? *it : matches.front();
  return ReplacedOne{m, m.start + replacement.size()};
}

ReplacedAll replace_all(std::string_view text, std::string_view query, bool case_sensitive, bool regex,
                        std::string_view replacement) {
  ReplacedAll r;
  if (query.empty()) {
    r.text = std::string(text);
    return r;
  }
  size_t copied = 0;
  if (regex) {
    auto re = compile_pattern(query, case_sensitive);
    if (!re) {
      r.text = std::string(text);
      return r;
    }
    const bool expand = replacement.find('$') != std::string_view::npos;
    const int groups = expand ? re->NumberOfCapturingGroups() + 1 : 1;
    for_each_regex_match(*re, text, groups, [&](const re2::StringPiece* m, int count) {
      size_t start = static_cast<size_t>(m[0].data() - text.data());
      r.text.append(text.substr(copied, start - copied));
      if (expand) expand_replacement(r.text, replacement, *re, m, count);
      else r.text.append(replacement);
      copied = start + m[0].size();
      ++r.count;
    });
  } else {
    for (const MatchRange& m : find_matches(text, query, case_sensitive, false)) {
      r.text.append(text.substr(copied, m.start - copied));
      r.text.append(replacement);
      copied = m.end;
      ++r.count;
    }
  }
  r.text.append(text.substr(copied));
  return r;
}

}  // namespace tarn
