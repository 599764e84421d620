/*
 * Ties each toolbar button to the id of a command row, then leaves both the enabled check and the
 * running to the command functions. Using one id for both keeps a button's look and its effect in
 * step.
 */
#include "window/toolbar_actions.h"

#include "window/run_command.h"

namespace tarn {

std::string_view toolbar_command(ToolbarAction action) {
  switch (action) {
    case ToolbarAction::None: return {};
    case ToolbarAction::Commands: return "app.command_palette";
    case ToolbarAction::OpenFile: return "file.open";
    case ToolbarAction::OpenFolder: return "file.open_folder";
    case ToolbarAction::Save: return "file.save_changes";
    case ToolbarAction::Find: return "find.toggle_bar";
    case ToolbarAction::Search: return "find.toggle_project_search";
    case ToolbarAction::QuickOpen: return "find.quick_open";
    case ToolbarAction::Split: return "view.toggle_split";
    case ToolbarAction::Terminal: return "view.toggle_terminal";
    case ToolbarAction::Sidebar: return "view.toggle_sidebar";
    case ToolbarAction::Settings: return "preferences.toggle";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

bool toolbar_action_enabled(const AppState& app, ToolbarAction action) {
  // None is ruled out first, so the empty id is not passed on to command_enabled.
  return action != ToolbarAction::None && command_enabled(app, toolbar_command(action));
}

void run_toolbar_action(AppState& app, ToolbarAction action) {
  // A disabled button is drawn disabled; a stale click runs nothing either (run_command).
  if (action != ToolbarAction::None) run_command(app, toolbar_command(action));
}

void toggle_maximized(AppState& app) {
  // Without a window there is nothing to maximise, so the request is dropped.
  if (!app.ui.window) return;
  app.ui.window->set_maximized(!app.ui.window->is_maximized());
}

}  // namespace tarn
