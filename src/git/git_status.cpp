#include "git/git_status.h"

#include "core/utf8.h"
#include "core/white_space.h"

namespace tarn {
namespace {

GitFileStatus staged_status(char x) {
  switch (x) {
    case 'M': return GitFileStatus::Modified;
    case 'D': return GitFileStatus::Deleted;
    case 'R': return GitFileStatus::Renamed;
    default: return GitFileStatus::Added;  // A, C, U, T and anything newer
  }
}

GitFileStatus unstaged_status(char y) {
  return y == '?' ? GitFileStatus::Untracked : y == 'D' ? GitFileStatus::Deleted : GitFileStatus::Modified;
}

}  // namespace

GitStatus parse_git_status(std::string_view text, const std::filesystem::path& root, std::string_view prefix) {
  GitStatus git;
  const PathKey root_key(root);
  size_t pos = 0;
  bool skip_next = false;
  while (pos < text.size()) {
    size_t end = text.find('\0', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view record = text.substr(pos, end - pos);
    pos = end + 1;
    if (skip_next) {  // the old name of a rename or copy
      skip_next = false;
      continue;
    }
    if (record.size() < 3) continue;
    if (record.starts_with("## ")) {
      std::string_view head = record.substr(3);
      std::string name(trim(utf8_lossy(head.substr(0, head.find("...")))));
      if (!name.empty()) git.branch = std::move(name);
      continue;
    }
    const char x = record[0], y = record[1];
    skip_next = x == 'R' || x == 'C' || y == 'R' || y == 'C';
    if (record.size() == 3) continue;
    const std::string_view rel = record.substr(3);
    if (!rel.starts_with(prefix) || rel.size() == prefix.size()) continue;
    const std::filesystem::path path = root / std::filesystem::path(std::string(rel.substr(prefix.size())));
    // Git names files from the repository's top, but an absolute name or one climbing out with
    // ".." would land outside the root (or on it): such an entry has no place here either.
    if (!path_is_under(path, root) || PathKey(path) == root_key) continue;
    const bool in_index = x != ' ' && x != '?';
    if (!in_index && y == ' ') continue;  // no change on either side: nothing to show
    if (in_index) git.staged.push_back({path, std::string(rel), staged_status(x)});
    if (y != ' ') git.unstaged.push_back({path, std::string(rel), unstaged_status(y)});
    git.file_states[PathKey(path)] = in_index ? GitFileStatus::Added : unstaged_status(y);
    // Every folder between the file and the root; the key's form has no trailing separator.
    for (std::filesystem::path dir = std::filesystem::path(PathKey(path).str()).parent_path();; dir = dir.parent_path()) {
      const PathKey key(dir);
      if (dir.empty() || key == root_key || !path_is_under(dir, root)) break;
      // A folder already marked has its own folders up to the root marked too.
      if (!git.dirty_dirs.emplace(key, true).second) break;
      if (dir == dir.parent_path()) break;
    }
  }
  return git;
}

bool dir_has_changes(const GitStatus& git, const std::filesystem::path& dir) {
  auto it = git.dirty_dirs.find(PathKey(dir));
  return it != git.dirty_dirs.end() && it->second;
}

GitStatusMark git_status_mark(GitFileStatus status) {
  switch (status) {
    case GitFileStatus::Modified: return {"M", rgb(0xd19a66)};
    case GitFileStatus::Untracked: return {"U", rgb(0x98c379)};
    case GitFileStatus::Added: return {"A", rgb(0x61afef)};
    case GitFileStatus::Deleted: return {"D", rgb(0xe06c75)};
    case GitFileStatus::Renamed: return {"R", rgb(0x98c379)};
  }
  return {"?", rgb(0xa0a0a0)};
}

}  // namespace tarn
