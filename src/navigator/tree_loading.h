// The tree cache's loading side: which folder listings are being read on the task runner, and
// the listings thrown away by a clear or an eviction, shown until their new reading arrives so
// the tree does not blink empty. A reading is accepted only while its ticket is still current:
// clearing or evicting a folder makes a reading under way for it stale. Main thread only; no
// ImGui here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "navigator/file_entry.h"

namespace tarn {

struct TreeLoading {
  TreeCache stale;                                // shown while a folder is read again
  std::unordered_map<PathKey, uint64_t> running;  // folder -> ticket of its reading under way
  uint64_t next_ticket = 1;
};

// Empties the cache (its listings kept as stale ones) and forgets every reading under way.
void clear_tree(TreeCache& cache, TreeLoading& loading);
// Drops one folder's listing (kept as a stale one) and its reading under way.
void evict_tree_folder(TreeCache& cache, TreeLoading& loading, const std::filesystem::path& folder);

// A ticket for reading `folder`, or none when the cache has it or a reading is under way.
std::optional<uint64_t> begin_tree_reading(const TreeCache& cache, TreeLoading& loading,
                                           const std::filesystem::path& folder);
// Stores a finished reading when its ticket is still current; false when it was dropped.
bool finish_tree_reading(TreeCache& cache, TreeLoading& loading, const std::filesystem::path& folder,
                         uint64_t ticket, std::vector<FileEntry> entries);

// What the tree shows for `folder`: its listing, else its stale listing, else null.
const std::vector<FileEntry>* shown_listing(const TreeCache& cache, const TreeLoading& loading,
                                            const std::filesystem::path& folder);

}  // namespace tarn
