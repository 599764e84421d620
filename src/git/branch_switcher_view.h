// The branch switcher window's content, drawn over the git panel's record.
#pragma once
#include <optional>
#include <string>

#include "git/git_panel_state.h"
#include "ui/input/input.h"

namespace tarn {

// `current`: the checked-out branch ("" on a detached HEAD). What is picked or created, and
// the close request, are handed back for the caller to act on after the window is drawn.
void branch_switcher_window(GitPanelState& panel, const std::string& current, std::optional<std::string>& create,
                            std::optional<std::string>& switch_to, bool& close, FrameInput& input);

}  // namespace tarn
