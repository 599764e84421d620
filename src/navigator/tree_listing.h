// Listing one folder for the file tree (the fixed ignore list, folders first, case-blind name
// order) and the tree cache: a folder is read once until its entry is evicted or the cache is
// cleared. Listings are read on the task runner (window/project.h asks for them); these
// functions are the plain, synchronous parts. No ImGui here.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "navigator/file_entry.h"

namespace tarn {

// Names never listed, files and folders alike (exact, case-sensitive).
inline constexpr std::array<std::string_view, 11> TREE_IGNORED_NAMES = {
    ".git", ".idea", "Music", "target", "Movies", ".Trash", ".vscode", "Library", "Pictures", ".DS_Store", "node_modules"};

bool is_tree_ignored_name(std::string_view name);

// The folder's entries in the order the file system gives them, ignored names left out. An
// entry's path keeps the file system's bytes, its name is lossy UTF-8; a link (even to a
// folder) is not a folder. A folder that cannot be read gives the empty list.
std::vector<FileEntry> read_dir_filtered(const std::filesystem::path& folder);

// Folders first, then ascending by the full Unicode lower-case form of the name compared as
// UTF-8 bytes; equal names keep their order.
void sort_file_entries(std::vector<FileEntry>& entries);

// read_dir_filtered then sort_file_entries: what a listing job computes.
std::vector<FileEntry> list_folder_sorted(const std::filesystem::path& folder);

// The cached listing of `folder`, or null when it was never read (or was evicted).
const std::vector<FileEntry>* cached_listing(const TreeCache& cache, const std::filesystem::path& folder);

}  // namespace tarn
