// What the status bar's clickable items do, apart from the drawing: the view records the
// clicked item and run_status_bar_action carries it out after the row is drawn. No ImGui here.
#pragma once
#include "window/app_state.h"

namespace tarn {

enum class StatusBarAction : uint8_t {
  None,
  SwitchBranch,      // the branch item: the branch switcher
  OpenStatusTarget,  // the status line: the drawer on Errors after an error, else on Logs
  OpenErrors,        // the error count: the drawer on Errors
  ToggleDrawer,      // the drawer toggle (the same as the toolbar's terminal button)
};

// Items that run a command row are enabled while the row is (drawn disabled otherwise); the
// status line runs none and is always enabled.
bool status_bar_action_enabled(const AppState& app, StatusBarAction action);
void run_status_bar_action(AppState& app, StatusBarAction action);

}  // namespace tarn
