// Matching a query in a text: literal (exact bytes or full Unicode lower-case forms) or a
// regular expression (search/user_pattern.h), as byte ranges; choosing the next match from a
// reference; replacing one match or all of them (with $1, ${name} and $$ in regular-expression
// mode). Pure functions over plain text, shared by the find bar and project search. No ImGui
// here.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/match_range.h"
#include "search/user_pattern.h"

namespace tarn {

// Every match, in order and without overlap. An empty query or a pattern that does not compile
// gives none. Literal case-insensitive matching compares full Unicode lower-case forms and
// reports ranges of the searched text itself; an occurrence that begins or ends inside the
// lowered form of one character is not a match. A regular expression's empty match that
// touches the end of the previous match is skipped.
std::vector<MatchRange> find_matches(std::string_view text, std::string_view query, bool case_sensitive, bool regex);

// find_matches with the reason a regular expression's search ended early (past its limits of
// backtracking or time: the matches before that point are listed).
struct FoundMatches {
  std::vector<MatchRange> ranges;
  PatternStop stop = PatternStop::None;
};
FoundMatches search_text(std::string_view text, std::string_view query, bool case_sensitive, bool regex);

// The literal pieces find_matches is made of, for callers that match many texts with one query
// (the query lowered once).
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
// The same over matches already found.
std::optional<ReplacedOne> replace_one(const std::vector<MatchRange>& matches, size_t reference,
                                       std::string_view replacement);

// Replacing every match: the new text and how many were replaced. In regular-expression mode a
// dollar sign in the replacement refers to a capture group: $1, $name (the longest run of
// letters, digits and underscores), ${1}, ${name}; $$ is one dollar sign; a group that does not
// exist or did not take part inserts nothing; a dollar sign followed by nothing of these stays.
// An invalid pattern or an empty query replaces nothing, and so does a regular expression whose
// search stops early (`stop` tells why).
struct ReplacedAll {
  std::string text;
  size_t count = 0;
  PatternStop stop = PatternStop::None;
};
ReplacedAll replace_all(std::string_view text, std::string_view query, bool case_sensitive, bool regex,
                        std::string_view replacement);

}  // namespace tarn
