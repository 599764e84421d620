// Git operations over the project folder. What follows app-wide (the status line) is
// window/git_actions.cpp's. No ImGui here.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"
#include "git/git_status.h"
#include "git/git_panel_state.h"
#include "git/log_entry.h"

namespace tarn {

void refresh_git_status(GitStatus& git, const std::optional<std::filesystem::path>& root);
// Opens the branch switcher with an empty filter, the first branch selected.
void show_branch_switcher(GitPanelState& panel);
// A "Git" log entry stamped with the UTC time now.
LogEntry git_log_entry(LogLevel level, const std::string& message);
// The status line's form of a git message: its first line, cut to 70 characters.
std::string git_status_line(const std::string& message);

Status git_stage_all(const std::filesystem::path& root);
Status git_unstage_all(const std::filesystem::path& root);
Result<std::string> git_commit(const std::filesystem::path& root, const std::string& message);
Result<std::string> git_push(const std::filesystem::path& root);
Result<std::string> git_pull(const std::filesystem::path& root);

}  // namespace tarn
