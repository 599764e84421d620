// Finding text in the active document: every match of a query as byte ranges, and the step
// that moves the editor to the next or previous match. No ImGui here.
#pragma once
#include <string_view>
#include <utility>
#include <vector>

namespace tarn {

struct AppState;

struct MatchRange {
  size_t start = 0;  // byte offsets into the searched text, on character boundaries
  size_t end = 0;
  friend bool operator==(const MatchRange&, const MatchRange&) = default;
};

// Every match, in order and without overlap. An empty query or a pattern that does not compile
// gives none. Literal case-insensitive matching compares full Unicode lower-case forms and
// reports ranges of the searched text itself.
std::vector<MatchRange> find_matches(std::string_view text, std::string_view query, bool case_sensitive, bool regex);

// Moves to the next (or previous) match of the find query through pending_jump; when there is
// none the status line says so.
void find_next(AppState& app, bool backwards);

}  // namespace tarn
