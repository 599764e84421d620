// Finding the runnable tasks of a project folder: the scripts of package.json, the cargo
// commands when Cargo.toml is there, the targets of the Makefile. Sources are read only when
// they are regular files under a size cap, so a FIFO or a link to a device cannot hang the
// program. No ImGui here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell_word.h"
#include "navigator/task.h"

namespace tarn {

// A task source larger than this gives no tasks.
inline constexpr uint64_t TASK_SOURCE_LIMIT = 4u << 20;

// The tasks of the folder: package.json scripts, then the cargo tasks, then the Makefile
// targets. Never fails: a source that cannot be used contributes nothing.
std::vector<Task> detect_tasks(const std::filesystem::path& root);

// The scripts of a package.json text ("dev", "start", "build", "test", "lint" first, the rest
// in byte order). Strict: one JSON value, no byte-order mark, no comments.
std::vector<Task> package_json_tasks(std::string_view text);
// The targets of a Makefile text, in file order.
std::vector<Task> makefile_tasks(std::string_view text);

}  // namespace tarn
