// The project-search window's content.
#pragma once
#include <optional>
#include <vector>

#include "ui/input/input.h"
#include "search/project_search.h"
#include "search/project_search_requests.h"

namespace tarn {

// The search row: query field, the two toggles, "Search" and "Close".
void project_search_bar(ProjectSearch& search, ProjectSearchRequests& requests, FrameInput& input);
// One row per hit; only the rows in view are laid out. A click records the pick.
void project_search_results(const std::vector<SearchMatch>& results, std::optional<SearchPick>& pick);
// The search row, the status line, a separator and the results.
void project_search_window(ProjectSearch& search, ProjectSearchRequests& requests, FrameInput& input);

}  // namespace tarn
