// Opening a project folder.
#pragma once
#include <filesystem>
#include <optional>

namespace tarn {

struct AppState;

// Records the root and the recent projects, empties the tree cache, rebuilds the quick-open
// index when the root changed, refreshes the git status and detects the tasks.
void set_project_root(AppState& app, const std::optional<std::filesystem::path>& path);
// Empties the file-tree cache so every expanded folder is read again.
void clear_tree_cache(AppState& app);

}  // namespace tarn
