// Carrying out what the project-search window asked for, after the window: a new search, a
// picked hit (its file opened, the cursor put on the hit) or closing. No ImGui.
#pragma once
#include "search/project_search_requests.h"

namespace tarn {

struct AppState;

// A pick opens the hit's file and, only when that file is now the active text document, jumps
// to the start of the hit's line (a file that opens as a picture or fails to open moves no other
// document's cursor); then the window closes.
void act_on_project_search(AppState& app, const ProjectSearchRequests& requests);

}  // namespace tarn
