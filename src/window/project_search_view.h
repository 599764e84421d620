// The project-search window's content.
#pragma once
#include "platform/input/input.h"
#include "window/app_state.h"
#include "window/project_search_actions.h"

namespace tarn {

// The search row: query field, the two toggles, "Search" and "Close".
void project_search_bar(AppState& app, ProjectSearchRequests& requests, FrameInput& input);
// One row per hit; only the rows in view are laid out. A click records the pick.
void project_search_results(const std::vector<SearchMatch>& results, std::optional<SearchPick>& pick);
// The search row, the status line, a separator and the results.
void project_search_window(AppState& app, ProjectSearchRequests& requests, FrameInput& input);

}  // namespace tarn
