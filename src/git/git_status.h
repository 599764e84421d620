// The working tree's git state shared by the file tree, the status bar and the git panel, and
// the parser that builds it from git's output. No ImGui here, no git run here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/path_key.h"
#include "core/theme.h"

namespace tarn {

enum class GitFileStatus : uint8_t { Modified = 0, Untracked = 1, Added = 2, Deleted = 3, Renamed = 4 };

struct GitFileEntry {
  std::filesystem::path path;  // full path: the project folder joined with its part of rel_path
  std::string rel_path;        // from the repository's top, as git prints it (a rename: the new name)
  GitFileStatus status = GitFileStatus::Modified;
};

struct GitStatus {
  std::vector<GitFileEntry> staged;
  std::vector<GitFileEntry> unstaged;
  std::optional<std::string> branch;
  std::unordered_map<PathKey, GitFileStatus> file_states;  // Modified, Untracked, Added or Deleted
  std::unordered_map<PathKey, bool> dirty_dirs;            // folders below the root holding a change
  // Why the lists may be short of what git would list (a listing cut at its limit, submodules
  // not looked into); empty when they are whole.
  std::string cut_notice;
};

// The record for the NUL-separated output of `git status --porcelain=v1 -b -z`, run in `root`,
// whose path from the repository's top is `prefix` ("" at the top, else "sub/dir/"). Names are
// taken byte for byte (no quoting under -z); a rename or copy is followed by its old name, which
// is skipped. An entry outside `prefix` is left out: it has no place under the root.
GitStatus parse_git_status(std::string_view z_output, const std::filesystem::path& root, std::string_view prefix = {});

// Whether a folder holds a changed file at any depth (false for the root itself).
bool dir_has_changes(const GitStatus& git, const std::filesystem::path& dir);

// The letter and colour a file's status is shown with (file tree and git panel alike).
struct GitStatusMark {
  const char* letter;
  Rgba color;
};
GitStatusMark git_status_mark(GitFileStatus status);

}  // namespace tarn
