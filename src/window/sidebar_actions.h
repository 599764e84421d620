// What the sidebar's header and file tree asked for in one frame, carried out after they are
// drawn: the mode tabs, Refresh, folders to read, the context menu's choice and the picked
// file. No ImGui here.
#pragma once
#include "navigator/tree_rows.h"

namespace tarn {

struct AppState;

struct SidebarRequests {
  bool files_tab = false;
  bool git_tab = false;
  bool refresh = false;
  FileTreeRequests tree;
};

// In this order: tabs, Refresh (tree cache, git status, quick-open index; not the tasks),
// readings of the folders the tree showed open, the menu's choice, then the picked file.
void carry_out_sidebar_requests(AppState& app, const SidebarRequests& requests);

}  // namespace tarn
