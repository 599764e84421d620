#include "git/git_runner.h"

#include "core/utf8.h"

namespace tarn {
namespace {

std::string trim(std::string s) {
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

ProcessRequest git_request(const std::filesystem::path& cwd, const std::vector<std::string>& args, GitMode mode) {
  ProcessRequest req;
  req.argv = {"git", "--no-pager", "-c", "color.ui=false", "--literal-pathspecs"};
  req.argv.insert(req.argv.end(), args.begin(), args.end());
  req.working_dir = cwd;
  req.env = {{"GIT_TERMINAL_PROMPT", "0"}, {"GIT_LITERAL_PATHSPECS", "1"}};
  if (mode == GitMode::Background) req.env.emplace_back("GIT_OPTIONAL_LOCKS", "0");
  return req;
}

std::string git_failure_text(const ProcessOutput& output) { return trim(utf8_lossy(output.err)); }

Result<ProcessOutput> run_git(const std::filesystem::path& cwd, const std::vector<std::string>& args, GitMode mode) {
  auto out = run_process(git_request(cwd, args, mode));
  if (!out) return make_error(out.error());
  if (!out->success()) return make_error(git_failure_text(*out));
  return std::move(out).value();
}

}  // namespace tarn
