// Not built yet: detecting the project's tasks.
#include "window/project.h"

#include <algorithm>

#include "core/files.h"
#include "core/path_key.h"
#include "git/git_ops.h"
#include "window/background_git.h"
#include "window/app_state.h"
#include "window/search_jobs.h"

namespace tarn {

void set_project_root(AppState& app, const std::optional<std::filesystem::path>& path) {
  if (!path) {
    app.root.reset();
    set_quick_open_root(app, std::nullopt);
    return;
  }
  std::filesystem::path canonical = canonical_or_same(*path);
  auto& recent = app.recent.projects;
  recent.erase(std::remove_if(recent.begin(), recent.end(), [&](const auto& p) { return same_path(p, canonical); }),
               recent.end());
  recent.insert(recent.begin(), canonical);
  if (recent.size() > 10) recent.resize(10);
  app.root = *path;
  app.tree_cache.clear();
  set_quick_open_root(app, app.root);
  request_git_status(app);
}

void clear_tree_cache(AppState& app) { app.tree_cache.clear(); }

}  // namespace tarn
