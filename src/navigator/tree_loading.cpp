/*
 * Moves folder listings between the cache and the stale store, and decides by ticket whether a
 * finished reading may be stored. A reading starts with begin_tree_reading and ends with
 * finish_tree_reading; clear_tree or evict_tree_folder in between removes its ticket, so its
 * result is refused.
 */
#include "navigator/tree_loading.h"

namespace tarn {

void clear_tree(TreeCache& cache, TreeLoading& loading) {
  for (auto& [key, entries] : cache) loading.stale[key] = std::move(entries);
  cache.clear();
  loading.running.clear();
}

void evict_tree_folder(TreeCache& cache, TreeLoading& loading, const std::filesystem::path& folder) {
  PathKey key(folder);
  if (auto it = cache.find(key); it != cache.end()) {
    loading.stale[key] = std::move(it->second);
    cache.erase(it);
  }
  loading.running.erase(key);
}

std::optional<uint64_t> begin_tree_reading(const TreeCache& cache, TreeLoading& loading,
                                           const std::filesystem::path& folder) {
  PathKey key(folder);
  if (cache.contains(key) || loading.running.contains(key)) return std::nullopt;
  // Numbers are not reused after a clear. If ticket 1 is evicted and the folder gets ticket 2, a
  // late result carrying 1 fails the comparison in finish_tree_reading.
  const uint64_t ticket = loading.next_ticket++;
  loading.running.emplace(std::move(key), ticket);
  return ticket;
}

bool finish_tree_reading(TreeCache& cache, TreeLoading& loading, const std::filesystem::path& folder,
                         uint64_t ticket, std::vector<FileEntry> entries) {
  PathKey key(folder);
  auto it = loading.running.find(key);
  if (it == loading.running.end() || it->second != ticket) return false;
  loading.running.erase(it);
  loading.stale.erase(key);
  // The key is moved from only here, after its last other use.
  cache[std::move(key)] = std::move(entries);
  return true;
}

const std::vector<FileEntry>* shown_listing(const TreeCache& cache, const TreeLoading& loading,
                                            const std::filesystem::path& folder) {
  PathKey key(folder);
  if (auto it = cache.find(key); it != cache.end()) return &it->second;
  if (auto it = loading.stale.find(key); it != loading.stale.end()) return &it->second;
  return nullptr;
}

}  // namespace tarn
