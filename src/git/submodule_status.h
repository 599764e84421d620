// Which submodules have changes in their own work trees, found without running anything the
// repository or a submodule names. The status read passes --ignore-submodules=dirty, since git
// would otherwise run a status inside each submodule under that submodule's own filters and
// fsmonitor; instead each submodule's work tree gets a background status of its own, under the
// overrides of its own configuration, and one with changes is listed as git lists it (" M").
// No ImGui here.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The submodule work trees looked into at one status read, nested ones included.
inline constexpr size_t SUBMODULE_CHECK_LIMIT = 100;
// How deep submodules inside submodules are followed.
inline constexpr int SUBMODULE_DEPTH = 4;

// The paths of the gitlinks (mode 160000) in `git ls-files -z --stage` output, each once, in
// the listing's order.
std::vector<std::string> gitlink_paths(std::string_view ls_files_stage_z);

// The `git status --porcelain=v1 -z` listing with each of `paths` (from the repository's top)
// shown as a submodule whose work tree has changes: the second letter of its record becomes "M",
// or a record " M <path>" joins the tracked ones in path order (before the untracked ones).
std::string with_changed_submodules(std::string_view z_listing, const std::vector<std::string>& paths);

struct ChangedSubmodules {
  std::vector<std::string> paths;  // from the repository's top, as status prints them
  std::string notice;              // why some were not looked into; empty when all were
};

// The submodules below the project folder `root` (whose path from the repository's top is
// `prefix`) whose work trees, or those of submodules inside them, hold a change or an untracked
// file. A submodule never checked out has no work tree and no change.
ChangedSubmodules changed_submodules(const std::filesystem::path& root, std::string_view prefix);

}  // namespace tarn
