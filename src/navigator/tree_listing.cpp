/*
 * Reads one folder from disk and puts its entries in display order, and looks up listings already
 * held in a cache. list_folder_sorted chains the reading and the sorting and touches no shared
 * state; cached_listing only looks in the cache it is given and never reads the disk.
 */
#include "navigator/tree_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/lower_case.h"
#include "core/utf8.h"

namespace tarn {
namespace {

bool entry_is_dir(const std::filesystem::path& folder, const dirent* d) {
  if (d->d_type == DT_DIR) return true;
  // A known type other than a folder ends here, symbolic links included, which spares an lstat for
  // most entries.
  if (d->d_type != DT_UNKNOWN) return false;
  // Some file systems do not fill the type in; ask the entry itself, not what a link names.
  struct stat st;
  return ::lstat((folder / d->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool is_tree_ignored_name(std::string_view name) {
  return std::find(TREE_IGNORED_NAMES.begin(), TREE_IGNORED_NAMES.end(), name) != TREE_IGNORED_NAMES.end();
}

std::vector<FileEntry> read_dir_filtered(const std::filesystem::path& folder) {
  std::vector<FileEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return entries;
  while (const dirent* d = ::readdir(dir)) {
    std::string_view raw(d->d_name);
    if (raw == "." || raw == "..") continue;
    std::string name = utf8_lossy(raw);
    if (is_tree_ignored_name(name)) continue;
    // The path is built from the raw bytes, because a name repaired by utf8_lossy might no longer
    // open the file.
    entries.push_back(FileEntry{folder / std::string(raw), std::move(name), entry_is_dir(folder, d)});
  }
  ::closedir(dir);
  return entries;
}

void sort_file_entries(std::vector<FileEntry>& entries) {
  struct Keyed {
    std::string key;
    size_t index;
    bool is_dir;
  };
  // Lower-case keys are computed once per entry rather than at each comparison; the index leads
  // back to the entry.
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) keyed.push_back({lower_case(entries[i].name), i, entries[i].is_dir});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.is_dir != b.is_dir) return a.is_dir;
    return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  std::vector<FileEntry> sorted;
  sorted.reserve(entries.size());
  // Each index occurs once among the keys, so no entry is moved from twice.
  for (const Keyed& k : keyed) sorted.push_back(std::move(entries[k.index]));
  entries = std::move(sorted);
}

std::vector<FileEntry> list_folder_sorted(const std::filesystem::path& folder) {
  std::vector<FileEntry> entries = read_dir_filtered(folder);
  sort_file_entries(entries);
  return entries;
}

const std::vector<FileEntry>* cached_listing(const TreeCache& cache, const std::filesystem::path& folder) {
  auto it = cache.find(PathKey(folder));
  // The pointer leads into the cache and dangles once that entry is erased.
  return it == cache.end() ? nullptr : &it->second;
}

}  // namespace tarn
