#include "window/project.h"

#include <algorithm>

#include "core/files.h"
#include "core/path_key.h"
#include "navigator/task_detect.h"
#include "navigator/tree_listing.h"
#include "window/app_state.h"
#include "window/background_git.h"
#include "window/search_jobs.h"

namespace tarn {
namespace {

// Task sources are small, but the folder may sit on a slow volume.
constexpr std::chrono::seconds TASKS_TIMEOUT{30};

void detect_tasks_in_background(AppState& app, const std::filesystem::path& root) {
  run_in_background(app, TASKS_TIMEOUT, [root]() -> BackgroundMessage { return TasksDetected{root, detect_tasks(root)}; });
}

}  // namespace

void set_project_root(AppState& app, const std::optional<std::filesystem::path>& path) {
  if (path) {
    std::filesystem::path canonical = canonical_or_same(*path);
    auto& recent = app.recent.projects;
    recent.erase(std::remove_if(recent.begin(), recent.end(), [&](const auto& p) { return same_path(p, canonical); }),
                 recent.end());
    recent.insert(recent.begin(), canonical);
    if (recent.size() > RECENT_PROJECTS_LIMIT) recent.resize(RECENT_PROJECTS_LIMIT);
  }
  app.root = path;
  clear_tree_cache(app);

  set_quick_open_root(app, path);
  request_git_status(app);

  app.tasks.clear();
  if (path) {
    // The tree's first level is wanted at once; reading it now saves a frame.
    request_tree_listing(app, *path);
    detect_tasks_in_background(app, *path);
  }
}

// The tree asks for its folders again when it is next drawn; that frame must come even when
// nothing else happens.
void clear_tree_cache(AppState& app) {
  clear_tree(app.tree_cache, app.tree_loading);
  if (app.repaint_handle) app.repaint_handle->request_repaint();
}

void evict_tree_directory(AppState& app, const std::filesystem::path& folder) {
  evict_tree_folder(app.tree_cache, app.tree_loading, folder);
  if (app.repaint_handle) app.repaint_handle->request_repaint();
}

void request_tree_listing(AppState& app, const std::filesystem::path& folder) {
  auto ticket = begin_tree_reading(app.tree_cache, app.tree_loading, folder);
  if (!ticket) return;
  run_in_background(app, std::nullopt, [folder, ticket = *ticket]() -> BackgroundMessage {
    return TreeListingRead{folder, ticket, list_folder_sorted(folder)};
  });
}

void apply_tree_listing(AppState& app, TreeListingRead read) {
  finish_tree_reading(app.tree_cache, app.tree_loading, read.folder, read.ticket, std::move(read.entries));
}

void apply_tasks_detected(AppState& app, TasksDetected detected) {
  // A detection for a folder that is no longer the project (or a newer one for this folder
  // arrived first: both give the same answer) is dropped.
  if (!app.root || !same_path(*app.root, detected.root)) return;
  app.tasks = std::move(detected.tasks);
}

}  // namespace tarn
