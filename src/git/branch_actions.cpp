#include "git/branch_actions.h"
#include "core/white_space.h"

#include "git/git_ops.h"
#include "git/git_runner.h"
#include "window/app_state.h"
#include "navigator/project.h"

namespace tarn {
namespace {


void after_branch_change(AppState& app) {
  refresh_git_status(app.git, app.root);
  clear_tree_cache(app);
}

}  // namespace

Result<std::string> git_create_branch(const std::filesystem::path& root, const std::string& name) {
  std::string trimmed(trim(name));
  if (trimmed.empty()) return make_error("Branch name cannot be empty");
  // "-b" takes the next word as its value whatever it looks like, and git checks it as a branch
  // name; the "--" ends the command, so nothing after could be read as a path.
  auto out = run_git(root, {"checkout", "-b", trimmed, "--"});
  if (!out) return make_error(out.error());
  return trimmed;
}

Status git_switch_branch(const std::filesystem::path& root, const std::string& name) {
  // `checkout` has no option that takes the name, and git 2.39's checkout does not honour
  // --end-of-options, so the name is checked with git's own rule first (a leading "-" fails).
  auto valid = run_git(root, {"check-ref-format", "--branch", name});
  if (!valid) return make_error(valid.error());
  // The "--" keeps the name from being taken as a file to restore.
  auto out = run_git(root, {"checkout", name, "--"});
  if (!out) return make_error(out.error());
  return Ok{};
}

void act_on_branch_switcher(AppState& app, const std::optional<std::string>& create,
                            const std::optional<std::string>& switch_to, bool close) {
  if (create) {
    if (app.root) {
      auto made = git_create_branch(*app.root, *create);
      if (made) {
        app.status_message = "Created and switched to new branch '" + *made + "'";
        after_branch_change(app);
      } else {
        app.status_message = "Failed to create branch: " + made.error();
      }
    }
    app.branch_switcher_open = false;
    return;
  }
  if (switch_to) {
    if (app.root) {
      auto switched = git_switch_branch(*app.root, *switch_to);
      if (switched) {
        app.status_message = "Switched to branch '" + *switch_to + "'";
        after_branch_change(app);
      } else {
        app.status_message = "Failed to switch branch: " + switched.error();
      }
    }
    app.branch_switcher_open = false;
    return;
  }
  if (close) app.branch_switcher_open = false;
}

}  // namespace tarn
