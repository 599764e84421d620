// Drawing the file tree (the sidebar's Files mode): the project root's folders and files with
// their git marks, the context menu, and the "Recent Files" list. Only the rows in sight are
// drawn. Drawing changes nothing: clicks, menu choices and folders to read are left in
// FileTreeRequests for the caller to carry out after the drawing.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "git/git_status.h"
#include "navigator/tree_rows.h"

namespace tarn {

struct FileTreeView {
  const TreeCache& cache;
  const TreeLoading& loading;
  const GitStatus& git;
  const std::filesystem::path& root;
  const std::optional<std::filesystem::path>& highlighted;  // the active document's path
  const std::vector<std::filesystem::path>& recent_files;
  std::string_view reveal_label;
  std::optional<TreeMenuTarget>& menu_target;  // kept between frames while the menu is open
};

inline constexpr int RECENT_FILES_SHOWN = 6;

// The tree of the root, then (when there are recent files) the "Recent Files" header.
void explorer_view(FileTreeView& view, FileTreeRequests& requests);

}  // namespace tarn
