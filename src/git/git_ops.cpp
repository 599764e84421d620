// Git status and the git operations the commands and panels run.
#include "git/git_ops.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "core/path_key.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "git/git_runner.h"
#include "git/submodule_status.h"

namespace tarn {

namespace fs = std::filesystem;

namespace {

// Push and pull report what git printed on both streams, or a fixed text when it said nothing.
Result<std::string> run_remote(const fs::path& root, const char* verb, const char* quiet_text) {
  auto r = run_git(root, {verb});
  if (!r) return make_error(r.error());
  std::string text = git_output_text(*r);
  return text.empty() ? std::string(quiet_text) : text;
}

Status run_plain(const fs::path& root, const std::vector<std::string>& args) {
  auto r = run_git(root, args);
  if (!r) return make_error(r.error());
  return Ok{};
}

bool holds_repository(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(dir / ".git", ec));
}

// Removes `dir`'s contents and then `dir`, except nested repositories: a folder holding ".git"
// stays, and so do the folders above it. Links are removed, never followed.
void remove_except_repositories(const fs::path& dir, std::error_code& ec) {
  if (holds_repository(dir)) return;
  std::vector<fs::path> children;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) children.push_back(it->path());
  if (ec) return;
  for (const fs::path& child : children) {
    std::error_code one;
    const fs::file_status st = fs::symlink_status(child, one);
    if (fs::is_directory(st)) remove_except_repositories(child, one);
    else fs::remove(child, one);
  }
  std::error_code last;
  if (fs::is_empty(dir, last)) fs::remove(dir, last);
}

}  // namespace

Result<std::string> git_prefix(const fs::path& root) {
  // The usual case, a folder that is its repository's top, costs no git run: git itself takes
  // a ".git" there as the repository.
  if (holds_repository(root)) return std::string();
  auto out = run_git(root, {"rev-parse", "--show-prefix"}, GitMode::Background);
  if (!out) return make_error(out.error());
  std::string prefix = out->out;
  while (!prefix.empty() && (prefix.back() == '\n' || prefix.back() == '\r')) prefix.pop_back();
  return prefix;
}

void refresh_git_status(GitStatus& git, const std::optional<fs::path>& root) {
  git = GitStatus{};
  if (!root) return;
  auto prefix = git_prefix(*root);
  if (!prefix) return;
  // Status hashes work-tree files whose time changed, through the clean filter their attributes
  // name: every configured filter is switched off. A submodule's own changes are looked for
  // apart, under its own configuration's overrides; here only a moved submodule commit shows.
  // "." keeps a project folder inside a larger repository to its own files.
  auto filters = background_filter_settings(*root);
  if (!filters) {
    git.cut_notice = "Git status not read: " + filters.error();
    return;
  }
  auto out = run_git_up_to(*root, {"status", "--porcelain=v1", "-b", "-z", "--ignore-submodules=dirty", "--", "."},
                           GIT_STATUS_LIMIT, *filters);
  if (!out) return;
  std::string_view listing = out->out;
  std::string notice;
  if (out->output_cut) {
    // The record git was writing is not whole.
    listing = listing.substr(0, listing.rfind('\0') + 1);
    notice = "Git status passed " + mib_text(GIT_STATUS_LIMIT) + ": the lists show the changes before it";
  }
  ChangedSubmodules submodules = changed_submodules(*root, *prefix);
  git = submodules.paths.empty()
            ? parse_git_status(listing, *root, *prefix)
            : parse_git_status(with_changed_submodules(listing, submodules.paths), *root, *prefix);
  git.cut_notice = notice.empty() ? std::move(submodules.notice) : std::move(notice);
}

void show_branch_switcher(GitPanelState& panel) {
  panel.branch_switcher_open = true;
  panel.new_branch_mode = false;
  panel.branch_filter.clear();
  panel.new_branch_name.clear();
  panel.branch_selected = 0;
}

LogEntry git_log_entry(LogLevel level, const std::string& message) {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  if (now < 0) now = 0;
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return LogEntry{buf, "Git", message, level};
}

std::string git_status_line(const std::string& message) {
  std::string_view first = std::string_view(message).substr(0, message.find('\n'));
  if (first.ends_with('\r')) first.remove_suffix(1);
  std::string line(trim(first));
  if (utf8_length(line) > 70) line = line.substr(0, char_to_byte(line, 70)) + "\u2026";
  return line;
}

Status git_stage_file(const fs::path& root, const std::string& rel_path) {
  return run_plain(root, {"add", "--", git_pathspec(rel_path)});
}

Status git_unstage_file(const fs::path& root, const std::string& rel_path) {
  // Without a revision, reset also works on a branch with no commit yet.
  return run_plain(root, {"reset", "-q", "--", git_pathspec(rel_path)});
}

Status git_discard_file(const fs::path& root, const GitFileEntry& entry) {
  if (entry.status != GitFileStatus::Untracked) {
    // From the index, not HEAD: the staged part of the work survives.
    return run_plain(root, {"checkout", "--", git_pathspec(entry.rel_path)});
  }
  if (!path_is_under(entry.path, root) || same_path(entry.path, root))
    return make_error("Not inside the project folder: " + entry.path.string());
  // A linked folder on the way could lead out of the project: compare where it really is.
  std::error_code ec;
  const fs::path parent = fs::weakly_canonical(fs::path(PathKey(entry.path).str()).parent_path(), ec);
  const fs::path real_root = fs::weakly_canonical(root, ec);
  if (ec || !path_is_under(parent, real_root)) return make_error("Not inside the project folder: " + entry.path.string());
  const fs::path target = parent / fs::path(PathKey(entry.path).str()).filename();
  const fs::file_status st = fs::symlink_status(target, ec);
  if (ec) return make_error(ec.message());
  if (fs::is_directory(st)) {
    if (holds_repository(target)) return make_error("A repository of its own is not removed: " + entry.rel_path);
    remove_except_repositories(target, ec);
  } else {
    fs::remove(target, ec);
  }
  if (ec) return make_error(ec.message());
  return Ok{};
}

Status git_stage_all(const fs::path& root) { return run_plain(root, {"add", "-A", "--", "."}); }

Result<std::string> git_unstage_all(const fs::path& root) {
  // No "HEAD": before the first commit git then empties the index instead of failing.
  auto r = run_git(root, {"reset", "--", "."});
  if (!r) return make_error(r.error());
  return git_output_text(*r);
}

Result<std::string> git_commit(const fs::path& root, const std::string& message) {
  std::string m(trim(message));
  if (m.empty()) return make_error("Commit message cannot be empty");
  auto r = run_git(root, {"commit", "-m", m});
  if (!r) return make_error(r.error());
  std::string text(trim(utf8_lossy(r->out)));
  if (const std::string note = git_cut_note(*r); !note.empty()) text += (text.empty() ? "" : "\n") + note;
  return text;
}

Result<std::string> git_push(const fs::path& root) { return run_remote(root, "push", "Everything up-to-date"); }
Result<std::string> git_pull(const fs::path& root) { return run_remote(root, "pull", "Already up to date."); }

}  // namespace tarn
