// FIXME(source control step): the full porcelain parser, branch listing and the panel come with
// source control; until then refresh_git_status fills only the branch.
#include "git/git_ops.h"

#include <chrono>
#include <ctime>

#include "core/utf8.h"
#include "git/git_runner.h"
#include "main/app_state.h"

namespace tarn {

void refresh_git_status(GitStatus& git, const std::optional<std::filesystem::path>& root) {
  git = GitStatus{};
  if (!root) return;
  auto out = run_git(*root, {"status", "--porcelain=v1", "-b"}, GitMode::Background);
  if (!out) return;
  std::string text = utf8_lossy(out->out);
  if (text.rfind("## ", 0) == 0) {
    std::string head = text.substr(3, text.find('\n') - 3);
    auto dots = head.find("...");
    if (dots != std::string::npos) head = head.substr(0, dots);
    auto space = head.find(' ');
    if (head.rfind("No commits yet on ", 0) == 0) head = head.substr(18);
    else if (space != std::string::npos) head = head.substr(0, space);
    if (!head.empty()) git.branch = head;
  }
}

void open_branch_switcher(AppState& app) {
  app.branch_switcher_open = true;
  app.new_branch_mode = false;
  app.branch_filter.clear();
  app.new_branch_name.clear();
  app.branch_selected = 0;
}

void append_log(AppState& app, LogLevel level, const std::string& message) {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  app.logs.push_back(LogEntry{buf, "Git", message, level});
  std::string first = message.substr(0, message.find('\n'));
  if (utf8_length(first) > 70) first = std::string(utf8_prefix(first, 70)) + "\u2026";
  app.status_message = first;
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

Result<std::string> git_commit(const std::filesystem::path&, const std::string&) {
  return make_error("not available yet");
}
Result<std::string> git_push(const std::filesystem::path&) { return make_error("not available yet"); }
Result<std::string> git_pull(const std::filesystem::path&) { return make_error("not available yet"); }

}  // namespace tarn
