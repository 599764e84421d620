// Git status and the git operations the commands run.
#include "git/git_ops.h"

#include <chrono>
#include <ctime>

#include "core/path_key.h"
#include "core/white_space.h"
#include "core/utf8.h"
#include "git/git_runner.h"

namespace tarn {

namespace {


// Push and pull report what git printed on both streams, or a fixed text when it said nothing.
Result<std::string> run_remote(const std::filesystem::path& root, const char* verb, const char* quiet_text) {
  auto r = run_git(root, {verb});
  if (!r) return make_error(r.error());
  std::string text(trim(utf8_lossy(r->out) + "\n" + utf8_lossy(r->err)));
  return text.empty() ? std::string(quiet_text) : text;
}

}  // namespace

void refresh_git_status(GitStatus& git, const std::optional<std::filesystem::path>& root) {
  git = GitStatus{};
  if (!root) return;
  // Status hashes work-tree files whose time changed, through the clean filter their attributes
  // name: every configured filter is switched off. Dirty submodules would need a status run
  // inside each, under configuration of their own; only a moved submodule commit is shown.
  std::vector<std::string> args = automatic_git_filter_args(*root);
  args.insert(args.end(), {"status", "--porcelain=v1", "-b", "--ignore-submodules=dirty"});
  auto out = run_git(*root, args, GitMode::Background);
  if (!out) return;
  std::string text = utf8_lossy(out->out);
  PathKey root_key(*root);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() < 3) continue;
    if (line.substr(0, 3) == "## ") {
      std::string_view head = line.substr(3);
      head = head.substr(0, head.find("..."));
      std::string name(trim(head));
      if (!name.empty()) git.branch = name;
      continue;
    }
    if (line.size() == 3) continue;
    char x = line[0], y = line[1];
    std::string_view rest = line.substr(3);
    if (size_t arrow = rest.find(" -> "); arrow != std::string_view::npos) {
      rest = rest.substr(arrow + 4);
      rest = rest.substr(0, rest.find(" -> "));
    }
    std::string rel(trim(rest));
    std::filesystem::path path = *root / rel;
    if (x != ' ' && x != '?') {
      GitFileStatus st = x == 'M' ? GitFileStatus::Modified
                         : x == 'D' ? GitFileStatus::Deleted
                         : x == 'R' ? GitFileStatus::Renamed
                                    : GitFileStatus::Added;
      git.staged.push_back({path, rel, st});
    }
    if (y != ' ') {
      GitFileStatus st = y == '?' ? GitFileStatus::Untracked : y == 'D' ? GitFileStatus::Deleted : GitFileStatus::Modified;
      git.unstaged.push_back({path, rel, st});
    }
    git.file_states[PathKey(path)] = (x != ' ' && x != '?') ? GitFileStatus::Added
                                     : y == '?'              ? GitFileStatus::Untracked
                                     : y == 'D'              ? GitFileStatus::Deleted
                                                             : GitFileStatus::Modified;
    for (std::filesystem::path dir = PathKey(path).str(); ; ) {
      std::filesystem::path parent = dir.parent_path();
      if (parent.empty() || parent == dir || PathKey(parent) == root_key) break;
      git.dirty_dirs[PathKey(parent)] = true;
      dir = parent;
    }
  }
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
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return LogEntry{buf, "Git", message, level};
}

std::string git_status_line(const std::string& message) {
  std::string first = message.substr(0, message.find('\n'));
  if (utf8_length(first) > 70) first = std::string(utf8_prefix(first, 70)) + "\u2026";
  return first;
}

Status git_stage_all(const std::filesystem::path& root) {
  auto r = run_git(root, {"add", "-A"});
  if (!r) return make_error(r.error());
  return Ok{};
}

Status git_unstage_all(const std::filesystem::path& root) {
  auto r = run_git(root, {"reset", "HEAD"});
  if (!r) return make_error(r.error());
  return Ok{};
}


Result<std::string> git_commit(const std::filesystem::path& root, const std::string& message) {
  std::string m(trim(message));
  if (m.empty()) return make_error("Commit message cannot be empty");
  auto r = run_git(root, {"commit", "-m", m});
  if (!r) return make_error(r.error());
  return std::string(trim(utf8_lossy(r->out)));
}

Result<std::string> git_push(const std::filesystem::path& root) { return run_remote(root, "push", "Everything up-to-date"); }
Result<std::string> git_pull(const std::filesystem::path& root) { return run_remote(root, "pull", "Already up to date."); }

}  // namespace tarn
