#include "window/status_bar_actions.h"

#include "window/command_actions.h"
#include "window/run_command.h"
#include "window/status_line.h"
#include "window/git_actions.h"

namespace tarn {

void run_status_bar_action(AppState& app, StatusBarAction action) {
  switch (action) {
    case StatusBarAction::None: return;
    case StatusBarAction::SwitchBranch: run_command(app, "git.switch_branch"); return;
    case StatusBarAction::OpenStatusTarget: open_drawer_tab(app, status_line_target(app.git_panel.logs)); return;
    case StatusBarAction::OpenErrors: run_command(app, "view.open_errors"); return;
    case StatusBarAction::ToggleDrawer: run_command(app, "view.toggle_terminal"); return;
  }
}

void apply_language_pick(AppState& app, const std::string& language) {
  if (!app.documents.empty()) app.active().language = language;
  app.windows.language_filter.clear();
}

}  // namespace tarn
