// The app-wide side of git: the log that also speaks on the status line, and opening the
// branch switcher from a command. No ImGui here.
#pragma once
#include <string>

#include "git/git_ops.h"

namespace tarn {

struct AppState;

void open_branch_switcher(AppState& app);
// Appends a "Git" log entry (UTC time) and puts its first line on the status line.
void append_log(AppState& app, LogLevel level, const std::string& message);

}  // namespace tarn
