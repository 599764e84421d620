// Git operations over the project folder, each one synchronous git run (callers put them on the
// task runner). What follows app-wide (the status line, the log) is window/git_actions.cpp's and
// window/background_git.cpp's. No ImGui here.
//
// The project folder may lie inside a larger repository: status then lists only the folder's
// files, paths stay relative to the repository's top as git prints them, every file reaches git
// through git_pathspec, and the operations over "all" files keep to the folder.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"
#include "git/git_panel_state.h"
#include "git/git_status.h"
#include "git/log_entry.h"

namespace tarn {

// What a status listing may hold: git is ended past it, and the lists keep the entries before.
inline constexpr size_t GIT_STATUS_LIMIT = size_t{32} << 20;

// Rebuilds `git`: empty without a root, or when git fails; nothing is reported, except in
// cut_notice a listing cut at GIT_STATUS_LIMIT or one not read because the repository names more
// filters than can be switched off. A submodule whose own work tree has changes is listed as
// modified, as git lists it (submodule_status.h).
void refresh_git_status(GitStatus& git, const std::optional<std::filesystem::path>& root);
// The project folder's path from its repository's top ("" at the top, else "sub/dir/").
Result<std::string> git_prefix(const std::filesystem::path& root);

// Opens the branch switcher with an empty filter, the first branch selected.
void show_branch_switcher(GitPanelState& panel);
// A "Git" log entry stamped with the UTC time now.
LogEntry git_log_entry(LogLevel level, const std::string& message);
// The status line's form of a log message: its first line without a carriage return, trimmed,
// cut to 70 characters and "…".
std::string git_status_line(const std::string& message);

// One file, by its rel_path from the status.
Status git_stage_file(const std::filesystem::path& root, const std::string& rel_path);
// Works before the first commit too (the index is then emptied for the file).
Status git_unstage_file(const std::filesystem::path& root, const std::string& rel_path);
// Throws away the working-tree change of one unstaged entry. A tracked file is restored from
// the index, so what is staged stays. An untracked file or folder is removed, but never a
// repository of its own (a folder holding ".git" stays with its parents) and never anything
// outside `root`.
Status git_discard_file(const std::filesystem::path& root, const GitFileEntry& entry);

// Every change below the project folder.
Status git_stage_all(const std::filesystem::path& root);
// Every staged change below the project folder, before the first commit too; what git said.
Result<std::string> git_unstage_all(const std::filesystem::path& root);
Result<std::string> git_commit(const std::filesystem::path& root, const std::string& message);
Result<std::string> git_push(const std::filesystem::path& root);
Result<std::string> git_pull(const std::filesystem::path& root);

}  // namespace tarn
