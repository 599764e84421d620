#include "git/marks_inputs.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "core/files.h"
#include "core/white_space.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Git's own files that name another folder ("gitdir: …", commondir) are a line of a path.
constexpr uint64_t POINTER_FILE_LIMIT = 64 * 1024;

enum class Look { Follow, Entry };

std::optional<struct stat> look_at(const fs::path& path, Look look) {
  struct stat st;
  const int r = look == Look::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (r != 0) return std::nullopt;
  return st;
}

// One line of the fingerprint: the path and what stat said of it (kind, device and inode, and
// with `times` its size, modification and change times), or that it is not there.
void add_line(std::string& out, const fs::path& path, const std::optional<struct stat>& st, bool times) {
  out += path.native();
  if (!st) {
    out += "\tmissing\n";
    return;
  }
  auto field = [&](auto value, char before) {
    out += before;
    out += std::to_string(value);
  };
  field(st->st_mode, '\t');
  field(st->st_dev, ' ');
  field(st->st_ino, ':');
  if (times) {
    field(st->st_size, ' ');
    field(st->st_mtim.tv_sec, ' ');
    field(st->st_mtim.tv_nsec, '.');
    field(st->st_ctim.tv_sec, ' ');
    field(st->st_ctim.tv_nsec, '.');
  }
  out += '\n';
}

std::optional<struct stat> add_entry(std::string& out, const fs::path& path, Look look = Look::Follow,
                                     bool times = true) {
  auto st = look_at(path, look);
  add_line(out, path, st, times);
  return st;
}

bool is_dir(const std::optional<struct stat>& st) { return st && S_ISDIR(st->st_mode); }
bool is_file(const std::optional<struct stat>& st) { return st && S_ISREG(st->st_mode); }

// The folder a pointer file names ("gitdir: <path>" in a `.git` file, the path alone in
// commondir), relative to `base` unless absolute; none when the file does not say one.
std::optional<fs::path> pointed_folder(const fs::path& file, std::string_view prefix, const fs::path& base) {
  auto text = read_regular_file(file, POINTER_FILE_LIMIT);
  if (!text) return std::nullopt;
  std::string_view line = *text;
  if (!line.starts_with(prefix)) return std::nullopt;
  line.remove_prefix(prefix.size());
  line = trim(line);
  if (line.empty()) return std::nullopt;
  const fs::path named{std::string(line)};
  return named.is_absolute() ? named : base / named;
}

// Whether git takes `dir` for a repository folder: a HEAD, and objects and refs of its own or
// through commondir (a linked work tree's). What it found goes into the fingerprint.
bool add_git_dir_check(std::string& out, const fs::path& dir) {
  if (!is_file(add_entry(out, dir / "HEAD", Look::Follow, false))) return false;
  if (is_file(add_entry(out, dir / "commondir", Look::Follow))) return true;
  return is_dir(add_entry(out, dir / "objects", Look::Follow, false)) &&
         is_dir(add_entry(out, dir / "refs", Look::Follow, false));
}

// The repository's files that decide which index git reads and how.
void add_repository(std::string& out, const fs::path& git_dir) {
  add_entry(out, git_dir / "index", Look::Follow);
  add_entry(out, git_dir / "config", Look::Follow);
  add_entry(out, git_dir / "config.worktree", Look::Follow);
  if (is_file(add_entry(out, git_dir / "commondir", Look::Follow))) {
    if (auto common = pointed_folder(git_dir / "commondir", "", git_dir)) add_entry(out, *common / "config", Look::Follow);
  }
}

// The repository git finds from `start` (as git walks up from its working folder), with what
// it looked at on the way; none when there is none.
std::optional<fs::path> add_discovery(std::string& out, const fs::path& start) {
  for (fs::path dir = start;; dir = dir.parent_path()) {
    const fs::path dot_git = dir / ".git";
    // A `.git` folder's own times move with every file git makes in it: only its identity counts.
    const auto entry = look_at(dot_git, Look::Follow);
    add_line(out, dot_git, entry, !is_dir(entry));
    if (is_file(entry)) {
      // A `.git` file ends the search: it names the repository, or git stops with an error.
      auto git_dir = pointed_folder(dot_git, "gitdir:", dir);
      if (git_dir && add_git_dir_check(out, *git_dir)) return git_dir;
      return std::nullopt;
    }
    if (is_dir(entry) && add_git_dir_check(out, dot_git)) return dot_git;
    // A bare repository, or a folder inside a `.git` folder.
    if (add_git_dir_check(out, dir)) return dir;
    if (!dir.has_relative_path()) return std::nullopt;  // the file system's root
  }
}

}  // namespace

std::string git_marks_inputs(const fs::path& root, const fs::path& relative) {
  std::string out = root.native();
  out += '\t';
  out += relative.native();
  out += '\n';
  // Git starts from its working folder as the system names it, links resolved.
  const auto git_dir = add_discovery(out, canonical_or_same(root));
  if (!git_dir) return out;
  add_repository(out, *git_dir);
  add_entry(out, root / relative, Look::Entry);
  return out;
}

}  // namespace tarn
