/*
 * Flattens the open part of the tree into rows by a depth-first walk, noting on the way which
 * folders need reading.
 */
#include "navigator/tree_rows.h"

namespace tarn {
namespace {

void walk(const TreeCache& cache, const TreeLoading& loading, const std::filesystem::path& folder, uint32_t depth,
          const std::function<bool(const FileEntry&)>& is_open, TreeRows& out) {
  // Tested apart from the lookup below, so a folder shown from its stale listing is still asked
  // for.
  if (!cache.contains(PathKey(folder))) out.to_read.push_back(folder);
  const std::vector<FileEntry>* entries = shown_listing(cache, loading, folder);
  if (!entries) return;
  for (const FileEntry& entry : *entries) {
    const bool open = entry.is_dir && is_open(entry);
    // The row goes in before the recursion, which puts a folder ahead of its contents.
    out.rows.push_back(TreeRow{&entry, depth, open});
    if (open) walk(cache, loading, entry.path, depth + 1, is_open, out);
  }
}

}  // namespace

TreeRows flatten_tree(const TreeCache& cache, const TreeLoading& loading, const std::filesystem::path& root,
                      const std::function<bool(const FileEntry&)>& is_open) {
  TreeRows out;
  walk(cache, loading, root, 0, is_open, out);
  return out;
}

bool folder_starts_open(const FileEntry& entry) { return entry.name == "src"; }

}  // namespace tarn
