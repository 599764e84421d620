// The find bar's operations on the active document: stepping to the next or previous match,
// replacing one match or all of them, and the match count. The matching itself is in
// search/text_match.h. No ImGui here.
#pragma once
#include <cstddef>

#include "search/find_bar.h"
#include "search/text_match.h"

namespace tarn {

struct AppState;

// Moves to the next (or previous) match of the find query through pending_jump; when there is
// none the status line says so, as it does when a regular expression's search stopped early
// (past its limits of backtracking or time: the matches before that point count). Measured from the start of the editor's selection, so that
// repeated steps reach every match (a jump selects from a match's start).
void find_next(AppState& app, bool backwards);

// Replaces the match that starts at or after the start of the editor's selection (else the
// first), literally, and jumps just after the replacement. Nothing without a match.
void replace_next(AppState& app);

// Replaces every match ($-references expanded in regular-expression mode) and reports
// "Replaced {} occurrence(s)". A regular expression whose search stopped early replaces nothing
// and the report says why.
void replace_all_matches(AppState& app);

// The number of matches of the find query in the active text, cached per revision and query.
size_t find_match_count(AppState& app);

// What the find bar's row is drawn over: the active document's text.
FindBarTarget find_bar_target(const AppState& app);

// What the find bar's row asked for in one frame, carried out after the row is drawn.
void act_on_find_bar(AppState& app, const FindBarRequests& requests);

}  // namespace tarn
