// One directory entry of the file tree and the tree cache (folder -> sorted entries).
#pragma once
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/path_key.h"

namespace tarn {

struct FileEntry {
  std::filesystem::path path;
  std::string name;
  bool is_dir = false;
};

using TreeCache = std::unordered_map<PathKey, std::vector<FileEntry>>;

}  // namespace tarn
