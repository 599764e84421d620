// What the toolbar's buttons do, apart from the drawing: the view records the clicked button
// and run_toolbar_action carries it out after the row is drawn. No ImGui here.
#pragma once
#include <string_view>

#include "window/app_state.h"

namespace tarn {

enum class ToolbarAction : uint8_t {
  None,
  Commands,
  OpenFile,
  OpenFolder,
  Save,
  Find,
  Search,
  QuickOpen,
  Split,
  Terminal,
  Sidebar,
  Settings,
};

// The command row a button runs, and whose keys its hover text shows.
std::string_view toolbar_command(ToolbarAction action);
// A button is enabled while its row is ("💾 Save" while the active document is modified or
// has no path); run_toolbar_action runs the row only then.
bool toolbar_action_enabled(const AppState& app, ToolbarAction action);
void run_toolbar_action(AppState& app, ToolbarAction action);

// Double click on the toolbar's empty area: maximise, or restore a maximised window.
void toggle_maximized(AppState& app);

}  // namespace tarn
