// Git operations over the project folder.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"
#include "git/git_status.h"
#include "git/log_entry.h"

namespace tarn {

struct AppState;

void refresh_git_status(GitStatus& git, const std::optional<std::filesystem::path>& root);
void open_branch_switcher(AppState& app);
// Appends a "Git" log entry (UTC time) and puts its first line on the status line.
void append_log(AppState& app, LogLevel level, const std::string& message);

Status git_stage_all(const std::filesystem::path& root);
Status git_unstage_all(const std::filesystem::path& root);
Result<std::string> git_commit(const std::filesystem::path& root, const std::string& message);
Result<std::string> git_push(const std::filesystem::path& root);
Result<std::string> git_pull(const std::filesystem::path& root);

}  // namespace tarn
