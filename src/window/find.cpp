#include "window/find.h"

#include <re2/re2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/utf8.h"
#include "window/app_state.h"

namespace tarn {
namespace {

std::vector<MatchRange> literal_matches(std::string_view text, std::string_view query) {
  std::vector<MatchRange> out;
  size_t pos = 0;
  while (pos + query.size() <= text.size()) {
    size_t at = text.find(query, pos);
    if (at == std::string_view::npos) break;
    out.push_back({at, at + query.size()});
    pos = at + query.size();
  }
  return out;
}

// The full lower-case form of one character (ASCII without ICU).
void append_lower(std::string& out, std::string_view ch) {
  if (ch.size() == 1) {
    char c = ch[0];
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(ch.data(), static_cast<int32_t>(ch.size())));
  u.toLower();
  u.toUTF8String(out);
}

std::string lower_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t next = next_char(s, i);
    append_lower(out, s.substr(i, next - i));
    i = next;
  }
  return out;
}

std::vector<MatchRange> caseless_matches(std::string_view text, std::string_view query) {
  std::string lowered_query = lower_text(query);
  // The lowered text, with the lowered offset where each original character starts.
  std::string lowered;
  lowered.reserve(text.size());
  std::vector<size_t> low_start;  // per original character
  std::vector<size_t> orig_start;
  size_t i = 0;
  while (i < text.size()) {
    size_t next = next_char(text, i);
    low_start.push_back(lowered.size());
    orig_start.push_back(i);
    append_lower(lowered, text.substr(i, next - i));
    i = next;
  }
  low_start.push_back(lowered.size());
  orig_start.push_back(text.size());
  std::vector<MatchRange> out;
  for (const MatchRange& m : literal_matches(lowered, lowered_query)) {
    // Both ends must fall on the boundary of an original character's lowered form.
    auto b = std::lower_bound(low_start.begin(), low_start.end(), m.start);
    auto e = std::lower_bound(low_start.begin(), low_start.end(), m.end);
    if (b == low_start.end() || *b != m.start || e == low_start.end() || *e != m.end) continue;
    out.push_back({orig_start[static_cast<size_t>(b - low_start.begin())],
                   orig_start[static_cast<size_t>(e - low_start.begin())]});
  }
  return out;
}

std::vector<MatchRange> regex_matches(std::string_view text, std::string_view query, bool case_sensitive) {
  RE2::Options options;
  options.set_case_sensitive(case_sensitive);
  options.set_log_errors(false);
  RE2 re(re2::StringPiece(query.data(), query.size()), options);
  std::vector<MatchRange> out;
  if (!re.ok()) return out;
  re2::StringPiece input(text.data(), text.size());
  size_t pos = 0;
  std::optional<size_t> last_end;
  while (pos <= text.size()) {
    re2::StringPiece m;
    if (!re.Match(input, pos, text.size(), RE2::UNANCHORED, &m, 1)) break;
    size_t start = static_cast<size_t>(m.data() - text.data());
    size_t end = start + m.size();
    if (start == end && last_end && start == *last_end) {
      // An empty match touching the previous one is skipped; resume one character on.
      if (pos >= text.size()) break;
      pos = next_char(text, pos);
      continue;
    }
    out.push_back({start, end});
    last_end = end;
    if (end == start) {
      if (end >= text.size()) break;
      pos = next_char(text, end);
    } else {
      pos = end;
    }
  }
  return out;
}

}  // namespace

std::vector<MatchRange> find_matches(std::string_view text, std::string_view query, bool case_sensitive, bool regex) {
  if (query.empty()) return {};
  if (regex) return regex_matches(text, query, case_sensitive);
  if (case_sensitive) return literal_matches(text, query);
  return caseless_matches(text, query);
}

void find_next(AppState& app, bool backwards) {
  if (app.find.query.empty()) return;
  const Document& doc = app.active();
  auto matches = find_matches(doc.text, app.find.query, app.find.case_sensitive, app.find.regex);
  if (matches.empty()) {
    app.status_message = "\"" + app.find.query + "\" not found";
    return;
  }
  // The reference is the start of the editor's selection, so repeated finds step through the
  // matches one at a time (a jump selects from a match's start).
  size_t reference = 0;
  if (const EditorState* st = active_editor_state(app))
    reference = std::min({st->cursor, st->anchor, doc.text.size()});
  const MatchRange* chosen = nullptr;
  if (!backwards) {
    auto it = std::find_if(matches.begin(), matches.end(), [&](const MatchRange& m) { return m.start > reference; });
    chosen = it != matches.end() ? &*it : &matches.front();
  } else {
    auto it = std::find_if(matches.rbegin(), matches.rend(), [&](const MatchRange& m) { return m.start < reference; });
    chosen = it != matches.rend() ? &*it : &matches.back();
  }
  app.pending_jump = chosen->start;
  app.status_message.clear();
}

}  // namespace tarn
