#include "window/branch_actions.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

#include "syntax/language.h"

#include "git/git_ops.h"
#include "window/background_git.h"
#include "git/git_runner.h"
#include "window/app_state.h"
#include "window/project.h"

namespace tarn {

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

Result<std::vector<std::string>> git_list_branches(const std::filesystem::path& root) {
  // Each name ends with a NUL, which git never allows in a ref name, so no name can split or
  // join another. A detached HEAD is no branch: only refs under refs/heads are listed, and an
  // entry git words as "(HEAD detached at ...)" is dropped in case a ref ever reads like that.
  auto out = run_git(root, {"for-each-ref", "--sort=refname", "--format=%(refname:short)%00", "refs/heads"},
                     GitMode::Background);
  if (!out) return make_error(out.error());
  std::vector<std::string> names;
  const std::string text = utf8_lossy(out->out);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\0', pos);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(pos, end - pos);
    pos = end + 1;
    // for-each-ref still ends each entry with a newline, which lands before the next name.
    if (!name.empty() && name.front() == '\n') name.erase(0, 1);
    if (name.empty() || name.front() == '(' || name == "HEAD") continue;
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<const std::string*> filter_branches(const std::vector<std::string>& branches, std::string_view filter) {
  const std::string needle = lower_case(trim(filter));
  std::vector<const std::string*> shown;
  for (const auto& name : branches)
    if (needle.empty() || lower_case(name).find(needle) != std::string::npos) shown.push_back(&name);
  return shown;
}

void step_branch_selection(size_t& selected, size_t count, bool down, bool up) {
  if (down && count > 0) selected = std::min(selected + 1, count - 1);
  if (up && selected > 0) --selected;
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
