#include "git/git_runner.h"
#include "core/white_space.h"

#include "core/utf8.h"

namespace tarn {
namespace {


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

std::string git_failure_text(const ProcessOutput& output) { return std::string(trim(utf8_lossy(output.err))); }

Result<ProcessOutput> run_git(const std::filesystem::path& cwd, const std::vector<std::string>& args, GitMode mode) {
  auto out = run_process(git_request(cwd, args, mode));
  if (!out) return make_error(out.error());
  if (!out->success()) return make_error(git_failure_text(*out));
  return std::move(out).value();
}

}  // namespace tarn
