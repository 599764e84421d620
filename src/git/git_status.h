// The working tree's git state shared by the file tree, the status bar and the git panel.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/path_key.h"

namespace tarn {

enum class GitFileStatus : uint8_t { Modified = 0, Untracked = 1, Added = 2, Deleted = 3, Renamed = 4 };

struct GitFileEntry {
  std::filesystem::path path;
  std::string rel_path;
  GitFileStatus status = GitFileStatus::Modified;
};

struct GitStatus {
  std::vector<GitFileEntry> staged;
  std::vector<GitFileEntry> unstaged;
  std::optional<std::string> branch;
  std::unordered_map<PathKey, GitFileStatus> file_states;
  std::unordered_map<PathKey, bool> dirty_dirs;
};

}  // namespace tarn
