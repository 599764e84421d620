// Matching a query in a text: literal (exact bytes or full Unicode lower-case forms) or an RE2
// pattern, as byte ranges; choosing the next match from a reference; replacing one match or
// all of them (with $1, ${name} and $$ in regular-expression mode). Pure functions over plain
// text, shared by the find bar and project search. No ImGui here.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace tarn {

struct MatchRange {
  size_t start = 0;  // byte offsets into the searched text, on character boundaries
  size_t end = 0;
  friend bool operator==(const MatchRange&, const MatchRange&) = default;
};

// Every match, in order and without overlap. An empty query or a pattern that does not compile
// gives none. Literal case-insensitive matching compares full Unicode lower-case forms and
// reports ranges of the searched text itself; an occurrence that begins or ends inside the
// lowered form of one character is not a match. A regular expression's empty match that
// touches the end of the previous match is skipped.
std::vector<MatchRange> find_matches(std::string_view text, std::string_view query, bool case_sensitive, bool regex);

// The pieces find_matches is made of, for callers that match many texts with one query (the
// pattern compiled once, the query lowered once).
// Compiles with the engine's defaults, case-insensitive unless `case_sensitive`; the engine's
// error text in `error` when it does not compile.
std::unique_ptr<re2::RE2> compile_pattern(std::string_view pattern, bool case_sensitive, std::string* error = nullptr);
void append_regex_matches(const re2::RE2& re, std::string_view text, std::vector<MatchRange>& out);
void append_literal_matches(std::string_view text, std::string_view query, std::vector<MatchRange>& out);
// `lowered_query` is lower_case(query) (core/lower_case.h).
void append_caseless_matches(std::string_view text, std::string_view lowered_query, std::vector<MatchRange>& out);

// The index of the match to select: forward, the first whose start is after `reference`, else
// the first (wrap); backward, the last whose start is before it, else the last. None when there
// are no matches.
std::optional<size_t> pick_next_match(const std::vector<MatchRange>& matches, size_t reference, bool backwards);

// Replacing the match that starts at or after `reference` (else the first): which match the
// replacement (inserted literally) takes the place of, and the offset just after it in the new
// text. The caller splices it in (as one edit of a large text, not a copy of the whole).
struct ReplacedOne {
  MatchRange replaced;
  size_t after = 0;
};
std::optional<ReplacedOne> replace_one(std::string_view text, std::string_view query, bool case_sensitive, bool regex,
                                       size_t reference, std::string_view replacement);

// Replacing every match: the new text and how many were replaced. In regular-expression mode a
// dollar sign in the replacement refers to a capture group: $1, $name (the longest run of
// letters, digits and underscores), ${1}, ${name}; $$ is one dollar sign; a group that does not
// exist or did not take part inserts nothing; a dollar sign followed by nothing of these stays.
// An invalid pattern or an empty query replaces nothing.
struct ReplacedAll {
  std::string text;
  size_t count = 0;
};
ReplacedAll replace_all(std::string_view text, std::string_view query, bool case_sensitive, bool regex,
                        std::string_view replacement);

}  // namespace tarn
