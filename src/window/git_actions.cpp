/*
 * Opens the branch switcher and requests its branches, and sends a message to both the git log and
 * the status line.
 */
#include "window/git_actions.h"

#include "window/background_git.h"

#include "window/app_state.h"

namespace tarn {

void open_branch_switcher(AppState& app) {
  show_branch_switcher(app.git_panel);
  request_git_branches(app);
}

void append_log(AppState& app, LogLevel level, const std::string& message) {
  app.git_panel.logs.push_back(git_log_entry(level, message));
  app.status_message = git_status_line(message);
}

}  // namespace tarn
