// The drawer's lists: the log, the error cards, the tasks, and the quick-run row of the
// Terminal tab. They draw and report a clicked task; the caller runs it after drawing.
// Main thread, inside a frame.
#pragma once
#include <optional>
#include <vector>

#include "git/log_entry.h"
#include "navigator/task.h"

namespace tarn {

void log_list(const std::vector<LogEntry>& logs);
void error_list(const std::vector<const LogEntry*>& errors);
// The index of the task whose button was clicked.
std::optional<size_t> task_list(const std::vector<Task>& tasks);
std::optional<size_t> quick_run_strip(const std::vector<Task>& tasks);

}  // namespace tarn
