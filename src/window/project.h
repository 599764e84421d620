// Opening a project folder, and the tree cache as the window keeps it: folder listings and
// task detection are read on the task runner and applied here on the main thread, so a huge
// or slow folder never holds up a frame. No ImGui here.
#pragma once
#include <filesystem>
#include <optional>

#include "window/background.h"

namespace tarn {

struct AppState;

inline constexpr size_t RECENT_PROJECTS_LIMIT = 10;

// Records the root (as given) and the recent projects (canonical), empties the tree cache,
// rebuilds the quick-open index when the root changed, refreshes the git status and detects
// the tasks (replaced when the detection comes back; emptied at once without a folder).
void set_project_root(AppState& app, const std::optional<std::filesystem::path>& path);
// Empties the file-tree cache so every expanded folder is read again.
void clear_tree_cache(AppState& app);
// Drops one folder's listing (after a save into it).
void evict_tree_directory(AppState& app, const std::filesystem::path& folder);
// Starts reading `folder` for the tree unless it is cached or being read.
void request_tree_listing(AppState& app, const std::filesystem::path& folder);

void apply_tree_listing(AppState& app, TreeListingRead read);
void apply_tasks_detected(AppState& app, TasksDetected detected);

}  // namespace tarn
