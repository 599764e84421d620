/*
 * Turns what the sidebar recorded while drawing into state changes and background work. Each
 * request has its own test, so several can be carried out in one frame, and those not set cost
 * nothing.
 */
#include "window/sidebar_actions.h"

#include "window/app_state.h"
#include "window/background_dialogs.h"
#include "window/background_git.h"
#include "window/file_actions.h"
#include "window/open_path.h"
#include "window/project.h"
#include "window/search_jobs.h"

namespace tarn {

void carry_out_sidebar_requests(AppState& app, const SidebarRequests& requests) {
  if (requests.files_tab) app.layout.sidebar_git_mode = false;
  // Tested after the Files tab, so Git mode wins if both are set. The status is requested on a
  // click even when Git mode is already on.
  if (requests.git_tab) {
    app.layout.sidebar_git_mode = true;
    request_git_status(app);
  }
  if (requests.refresh) {
    clear_tree_cache(app);
    request_git_status(app);
    rebuild_quick_open_index(app);
  }
  // After a Refresh the folders shown are read again at once (their stale rows show meanwhile).
  for (const auto& folder : requests.tree.to_read) request_tree_listing(app, folder);
  // Without a repaint handle the request is dropped.
  if (requests.tree.repaint && app.repaint_handle) app.repaint_handle->request_repaint();
  if (requests.tree.menu) carry_out_tree_menu(app, *requests.tree.menu);
  if (requests.tree.picked) open_path(app, *requests.tree.picked);
  if (requests.open_folder) ask_open_folder(app);
  if (requests.open_file) open_file_dialog(app);
  if (requests.recent_project) set_project_root(app, *requests.recent_project);
  if (requests.recent_file) open_path(app, *requests.recent_file);
}

}  // namespace tarn
