#include "git/git_branches.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

#include "core/lower_case.h"

#include "git/git_ops.h"
#include "git/git_runner.h"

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

namespace {

// for-each-ref ends each field with a NUL and each ref with a line feed, which lands at the
// start of the next ref's first field.
std::vector<std::string> nul_fields(const std::string& text) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while (true) {
    const size_t end = text.find('\0', pos);
    if (end == std::string::npos) break;
    std::string field = text.substr(pos, end - pos);
    if (!field.empty() && field.front() == '\n') field.erase(0, 1);
    fields.push_back(std::move(field));
    pos = end + 1;
  }
  return fields;
}

}  // namespace

Result<BranchListing> git_list_branches(const std::filesystem::path& root) {
  // NUL never occurs in a ref name, so no name can split or join another. Only refs under
  // refs/heads and refs/remotes are read: a detached HEAD is never offered as a branch.
  constexpr std::string_view HEADS = "refs/heads/", REMOTES = "refs/remotes/";
  auto out = run_git_up_to(root,
                           {"for-each-ref", "--sort=refname", "--format=%(refname)%00%(symref)%00%(HEAD)%00",
                            "refs/heads", "refs/remotes"},
                           GIT_BRANCH_LIST_LIMIT);
  if (!out) return make_error(out.error());
  std::string_view text = out->out;
  BranchListing listing;
  if (out->output_cut) {
    // Each ref ends with a line feed after its last field: the one git was writing is left out.
    text = text.substr(0, text.rfind(std::string_view("\0\n", 2)) + 1);
    listing.cut_notice = "Branch list cut at " + mib_text(GIT_BRANCH_LIST_LIMIT) + ": the rest is not shown";
  }
  const std::vector<std::string> fields = nul_fields(utf8_lossy(text));
  for (size_t i = 0; i + 3 <= fields.size(); i += 3) {
    const std::string& ref = fields[i];
    const bool remote = ref.starts_with(REMOTES);
    if (!remote && !ref.starts_with(HEADS)) continue;
    // origin/HEAD points at another remote branch; it is not one to check out.
    if (!fields[i + 1].empty() || (remote && ref.ends_with("/HEAD"))) continue;
    std::string name = ref.substr(remote ? REMOTES.size() : HEADS.size());
    if (name.empty()) continue;
    if (!remote && fields[i + 2] == "*") listing.current = name;
    const bool seen = std::any_of(listing.branches.begin(), listing.branches.end(),
                                  [&](const BranchName& b) { return b.name == name; });
    if (!seen) listing.branches.push_back(BranchName{std::move(name), remote});
  }
  return listing;
}

bool shows_remote_label(const BranchName& branch) { return branch.remote && branch.name.starts_with("origin/"); }

std::vector<const BranchName*> filter_branches(const std::vector<BranchName>& branches, std::string_view filter) {
  const std::string needle = lower_case(trim(filter));
  std::vector<const BranchName*> shown;
  for (const auto& b : branches)
    if (needle.empty() || lower_case(b.name).find(needle) != std::string::npos) shown.push_back(&b);
  return shown;
}

void step_branch_selection(size_t& selected, size_t count, bool down, bool up) {
  if (down && count > 0) selected = std::min(selected + 1, count - 1);
  if (up && selected > 0) --selected;
}

}  // namespace tarn
