#include "window/status_bar_actions.h"

#include "commands/command_actions.h"
#include "git/git_ops.h"
#include "window/status_line.h"

namespace tarn {

void run_status_bar_action(AppState& app, StatusBarAction action) {
  switch (action) {
    case StatusBarAction::None: return;
    case StatusBarAction::SwitchBranch: open_branch_switcher(app); return;
    case StatusBarAction::OpenStatusTarget:
      app.terminal.visible = true;
      app.drawer_tab = status_line_target(app.logs);
      return;
    case StatusBarAction::OpenErrors:
      app.terminal.visible = true;
      app.drawer_tab = DrawerTab::Errors;
      return;
    case StatusBarAction::ToggleDrawer: toggle_terminal_drawer(app); return;
  }
}

}  // namespace tarn
