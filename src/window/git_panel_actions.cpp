/*
 * Links the git panel to the application in both directions. Before drawing, the panel's context
 * is built from AppState; after drawing, its requests come back as flags and optional values and
 * are turned into git operations, a diff or an opened file. The branch switcher's answers take a
 * separate path, which also closes it.
 */
#include "window/git_panel_actions.h"

#include "commands/command.h"
#include "core/white_space.h"
#include "window/app_state.h"
#include "window/background_git.h"
#include "window/command_registry.h"
#include "window/git_actions.h"
#include "window/open_path.h"

namespace tarn {

bool can_commit(const AppState& app) {
  return !app.git.staged.empty() && !trim(app.git_panel.commit_message).empty();
}

bool commit_box_has_keys(const AppState& app) {
  // Zero stands for a box that never held the keys. run_frame raises the frame number before
  // anything else, so a box drawn with the keys in frame 41 counts in frame 42 and no longer in
  // 43.
  const uint64_t drawn = app.git_panel.commit_box_keys_frame;
  return drawn != 0 && drawn + 1 == app.ui.frame;
}

std::string git_branch_text(const AppState& app) { return app.git.branch ? *app.git.branch : "detached"; }

GitPanelContext git_panel_context(AppState& app) {
  GitPanelContext c{app.git, app.git_panel};
  c.frame = app.ui.frame;
  c.can_commit = can_commit(app);
  c.commit_box_has_keys = commit_box_has_keys(app);
  c.branch_text = git_branch_text(app);
  c.branch_hover = with_keys(app, "Switch Branch", "git.switch_branch");
  auto keys = command_keys_text(command_registry(), registry_row("git.commit"), app.ui.key_map);
  c.commit_hint = keys ? "Commit message (" + *keys + " to commit)…" : "Commit message…";
  // The hint names the keys as one text, while the box gets the chord of every binding, so each of
  // them can commit.
  for (const Binding& b : registry_row("git.commit").keys(app.ui.key_map)) c.commit_keys.push_back(b.chord);
  c.operation = git_operation_progress(app);
  c.repaint = app.repaint_handle;
  return c;
}

void carry_out_git_panel_requests(AppState& app, const GitPanelRequests& r) {
  if (r.cancel_operation) cancel_git_operation(app);
  if (r.branch_switcher) open_branch_switcher(app);
  if (r.refresh) request_git_status(app);
  if (r.pull) start_git_operation(app, GitOperation::Pull);
  if (r.push) start_git_operation(app, GitOperation::Push);
  // The message is taken as typed; git_commit trims it and clears the box when git agrees.
  constexpr GitCaller PANEL = GitCaller::Panel;
  // The rule is checked again here, so a request made with nothing staged or a blank message
  // starts nothing.
  if (r.commit && can_commit(app)) start_git_operation(app, GitOperation::Commit, app.git_panel.commit_message, PANEL);
  if (r.stage_all) start_git_operation(app, GitOperation::StageAll, {}, PANEL);
  if (r.unstage_all) start_git_operation(app, GitOperation::UnstageAll, {}, PANEL);
  if (r.stage) start_git_operation(app, GitOperation::StageFile, *r.stage, PANEL);
  if (r.unstage) start_git_operation(app, GitOperation::UnstageFile, *r.unstage, PANEL);
  if (r.discard) start_git_discard(app, *r.discard);
  if (r.diff) open_git_diff(app, *r.diff);
  if (r.open) open_path(app, *r.open);
}

void act_on_branch_switcher(AppState& app, const std::optional<std::string>& create,
                            const std::optional<std::string>& switch_to, bool close) {
  // The checkout runs on the task runner; its outcome reaches the status line when git answers.
  if (create) {
    start_git_operation(app, GitOperation::CreateBranch, *create);
    app.git_panel.branch_switcher_open = false;
    return;
  }
  if (switch_to) {
    start_git_operation(app, GitOperation::SwitchBranch, *switch_to);
    app.git_panel.branch_switcher_open = false;
    return;
  }
  if (close) app.git_panel.branch_switcher_open = false;
}

}  // namespace tarn
