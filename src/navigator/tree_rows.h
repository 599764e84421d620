// The file tree as a flat list of the rows that are shown (a folder's entries follow its row
// while it is open), so the view draws only the rows in sight however long a folder is; and
// what a drawn tree asks of its caller. No ImGui here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "navigator/file_entry.h"
#include "navigator/tree_loading.h"

namespace tarn {

struct TreeRow {
  const FileEntry* entry = nullptr;  // points into the cache; valid until the cache changes
  uint32_t depth = 0;
  bool open = false;  // folders only
};

struct TreeRows {
  std::vector<TreeRow> rows;
  // Open folders (the root included) without a current listing: to be read.
  std::vector<std::filesystem::path> to_read;
};

// Walks the listings from `root` down through the open folders (`is_open` says which; a
// folder's stale listing stands in while it is read again).
TreeRows flatten_tree(const TreeCache& cache, const TreeLoading& loading, const std::filesystem::path& root,
                      const std::function<bool(const FileEntry&)>& is_open);

// A folder starts open when it is named exactly "src".
bool folder_starts_open(const FileEntry& entry);

// The context menu's items and the request one leaves for after the drawing.
enum class TreeMenuItem : uint8_t { NewFile, NewFolder, Rename, Delete, Reveal, CopyPath };
struct TreeMenuTarget {
  std::filesystem::path path;
  bool is_dir = false;
};
struct TreeMenuRequest {
  TreeMenuItem item;
  TreeMenuTarget target;
};

// What one drawing of the tree asks for; the caller carries it out after the drawing.
struct FileTreeRequests {
  std::optional<std::filesystem::path> picked;  // a file row or recent file clicked
  std::vector<std::filesystem::path> to_read;   // folders to list
  std::optional<TreeMenuRequest> menu;
  bool repaint = false;  // a folder opened or closed: its rows change in the next frame
};

}  // namespace tarn
