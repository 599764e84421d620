// The quick-open index (every regular file under the project folder, from one depth-first walk
// with an ignore list and two limits) and the fuzzy filter that turns a query into at most 50
// ranked rows. Pure over plain records: the walk runs on the task runner (window/search_jobs.h),
// the filter on the main thread per keystroke. No ImGui here.
#pragma once
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "search/quick_open.h"

namespace tarn {

// Names the walk skips, files and folders alike (exact, case-sensitive); besides these every
// name that begins with "." except ".env".
inline constexpr std::string_view QUICK_OPEN_IGNORED_NAMES[] = {
    ".git",      "dist",      ".idea",     "build",     "Music",       "target",       "vendor",
    "Movies",    ".Trash",    ".vscode",   "Library",   "Pictures",    ".DS_Store",    "DerivedData",
    "node_modules", ".Spotlight-V100"};

inline constexpr unsigned QUICK_OPEN_MAX_DEPTH = 12;
inline constexpr size_t QUICK_OPEN_MAX_FILES = 10000;
inline constexpr size_t QUICK_OPEN_MAX_ROWS = 50;

bool quick_open_ignored(std::string_view name);

// Appends the regular files under `dir` (depth first, in the directory's own order; links are
// neither listed nor followed). A directory deeper than 12 below the walk's start, or entered
// once the list holds more than 10,000 paths, is not read. `cancelled`, when set, ends the walk.
void collect_project_files(const std::filesystem::path& dir, std::vector<std::filesystem::path>& files,
                           unsigned depth, const std::atomic<bool>* cancelled = nullptr);

// Scores one indexed path against the prepared query (trimmed, lower-cased, not empty); none
// when the query's characters do not appear in order in the lower-cased relative path.
std::optional<QuickOpenMatch> score_path(const std::filesystem::path& path, const std::filesystem::path& root,
                                         std::string_view q);

// The query trimmed of Unicode white space and lower-cased.
std::string prepare_quick_open_query(std::string_view query);

// Rebuilds `matches` from `query`, `files` and `root`, and keeps `selected` within them.
void refresh_quick_open(QuickOpen& quick_open);
// Walks `root` again (on the calling thread), then refreshes.
void reindex_quick_open(QuickOpen& quick_open);

}  // namespace tarn
