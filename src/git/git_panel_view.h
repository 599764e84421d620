// The sidebar's Git mode: the branch button with Refresh, Pull and Push, the commit box, and
// the staged and unstaged lists with each file's buttons. Drawn from a GitPanelContext; clicks
// become GitPanelRequests, which the caller carries out after the panel is drawn.
#pragma once
#include "git/git_panel_requests.h"
#include "ui/input/input.h"

namespace tarn {

GitPanelRequests git_panel(const GitPanelContext& context, FrameInput& input);

}  // namespace tarn
