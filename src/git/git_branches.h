// Listing, creating and switching git branches for the branch switcher. Git runs through the
// process runner in the project folder; a branch name can never be read as an option or a path.
// No ImGui here.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "git/git_panel_state.h"

namespace tarn {

// `git checkout -b <name> --` with the name trimmed; the trimmed name on success. An empty
// name fails with "Branch name cannot be empty" without running git.
Result<std::string> git_create_branch(const std::filesystem::path& root, const std::string& name);
// `git checkout <name> --` with the name as given. The name must pass git's own branch-name
// rule first (`git check-ref-format --branch`), so "-f" can never become an option.
Status git_switch_branch(const std::filesystem::path& root, const std::string& name);

// What a branch listing may hold: git is ended past it, and the list keeps the names before.
inline constexpr size_t GIT_BRANCH_LIST_LIMIT = size_t{16} << 20;

// The local branches, then the remote-tracking ones, each sorted by name, a name listed once;
// a remote's HEAD (origin/HEAD) and a detached HEAD are no branches. Git's text on failure.
Result<BranchListing> git_list_branches(const std::filesystem::path& root);
// Whether the switcher marks the name "remote": a remote-tracking branch of origin, the remote a
// clone makes. Another remote's branches (upstream/main) and local names go unmarked.
bool shows_remote_label(const BranchName& branch);

// The names holding the filter, trimmed and lower-cased, in list order (all for an empty one).
std::vector<const BranchName*> filter_branches(const std::vector<BranchName>& branches, std::string_view filter);
// Down and Up over `count` filtered names: Down stops at the last, Up at the first. A selection
// left beyond a narrowed list stays there until Down brings it back to the last name.
void step_branch_selection(size_t& selected, size_t count, bool down, bool up);

}  // namespace tarn
