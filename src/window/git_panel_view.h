// The sidebar's Git mode: the branch button with Refresh, Pull and Push, the commit box, and
// the staged and unstaged lists with each file's buttons. Clicks become GitPanelRequests,
// carried out after the panel is drawn (git_panel_actions.h).
#pragma once
#include "platform/input/input.h"

namespace tarn {

struct AppState;

void git_panel(AppState& app, FrameInput& input);

}  // namespace tarn
