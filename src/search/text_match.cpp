#include "search/text_match.h"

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

}  // namespace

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

FoundMatches search_text(std::string_view text, std::string_view query, bool case_sensitive, bool regex) {
  FoundMatches found;
  if (query.empty()) return found;
  if (regex) found.stop = UserPattern(query, case_sensitive).find_all(text, found.ranges);
  else if (case_sensitive) append_literal_matches(text, query, found.ranges);
  else append_caseless_matches(text, lower_case(query), found.ranges);
  return found;
}

std::vector<MatchRange> find_matches(std::string_view text, std::string_view query, bool case_sensitive, bool regex) {
  return search_text(text, query, case_sensitive, regex).ranges;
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
  return replace_one(find_matches(text, query, case_sensitive, regex), reference, replacement);
}

std::optional<ReplacedOne> replace_one(const std::vector<MatchRange>& matches, size_t reference,
                                       std::string_view replacement) {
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
  if (regex) {
    UserPattern::Replaced replaced = UserPattern(query, case_sensitive).replace_all(text, replacement);
    return ReplacedAll{std::move(replaced.text), replaced.count, replaced.stop};
  }
  size_t copied = 0;
  for (const MatchRange& m : find_matches(text, query, case_sensitive, false)) {
    r.text.append(text.substr(copied, m.start - copied));
    r.text.append(replacement);
    copied = m.end;
    ++r.count;
  }
  r.text.append(text.substr(copied));
  return r;
}

}  // namespace tarn
