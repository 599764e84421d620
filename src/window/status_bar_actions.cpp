/*
 * Connects the status bar's items to the command rows. The enabled check and the run both get the
 * row's id from one mapping, so an item is greyed out by the same row it runs. The status line has
 * no row and opens a drawer tab directly.
 */
#include "window/status_bar_actions.h"

#include "window/command_actions.h"
#include "window/run_command.h"
#include "window/status_line.h"
#include "window/git_actions.h"

namespace tarn {
namespace {

// The row an item runs; none for the status line.
std::string_view status_bar_command(StatusBarAction action) {
  switch (action) {
    case StatusBarAction::SwitchBranch: return "git.switch_branch";
    case StatusBarAction::OpenErrors: return "view.open_errors";
    case StatusBarAction::ToggleDrawer: return "view.toggle_terminal";
    case StatusBarAction::None:
    case StatusBarAction::OpenStatusTarget: return {};
  }
  return {};
}

}  // namespace

bool status_bar_action_enabled(const AppState& app, StatusBarAction action) {
  const std::string_view id = status_bar_command(action);
  // An empty id leaves no row to ask, so the item counts as enabled.
  return id.empty() || command_enabled(app, id);
}

void run_status_bar_action(AppState& app, StatusBarAction action) {
  // No default case: compilers that warn about unhandled enumerators will then point out a new
  // action.
  switch (action) {
    case StatusBarAction::None: return;
    case StatusBarAction::OpenStatusTarget: open_drawer_tab(app, status_line_target(app.git_panel.logs)); return;
    case StatusBarAction::SwitchBranch:
    case StatusBarAction::OpenErrors:
    case StatusBarAction::ToggleDrawer: run_command(app, status_bar_command(action)); return;
  }
}

}  // namespace tarn
