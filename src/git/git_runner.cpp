#include "git/git_runner.h"

#include <algorithm>

#include "core/white_space.h"

#include "core/utf8.h"

namespace tarn {

ProcessRequest git_request(const std::filesystem::path& cwd, const std::vector<std::string>& args, GitMode mode) {
  ProcessRequest req;
  // An empty core.askPass also hides SSH_ASKPASS from git: no helper may ask for a password.
  req.argv = {"git", "--no-pager", "-c", "color.ui=false", "-c", "core.askPass="};
  // An fsmonitor hook is a program named by the repository's configuration; git runs it
  // whenever it reads the index.
  if (mode == GitMode::Background) req.argv.insert(req.argv.end(), {"-c", "core.fsmonitor=false"});
  req.argv.insert(req.argv.end(), args.begin(), args.end());
  req.working_dir = cwd;
  req.env = {{"GIT_TERMINAL_PROMPT", "0"}, {"SSH_ASKPASS_REQUIRE", "never"}};
  // The editor's own environment must not point git at another repository or change how it
  // reads path specs (our ":(top,literal)" magic needs them off).
  req.unset_env = {"GIT_ASKPASS",          "SSH_ASKPASS",          "GIT_DIR",
                   "GIT_WORK_TREE",        "GIT_INDEX_FILE",       "GIT_LITERAL_PATHSPECS",
                   "GIT_GLOB_PATHSPECS",   "GIT_NOGLOB_PATHSPECS", "GIT_ICASE_PATHSPECS"};
  if (mode == GitMode::Background) req.env.emplace_back("GIT_OPTIONAL_LOCKS", "0");
  return req;
}

std::vector<std::string> filter_neutralising_args(std::string_view listing) {
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos < listing.size()) {
    size_t nl = listing.find('\n', pos);
    std::string_view line = listing.substr(pos, (nl == std::string_view::npos ? listing.size() : nl) - pos);
    pos = nl == std::string_view::npos ? listing.size() : nl + 1;
    // "filter.<name>.<key> value": the name may hold dots; the key is the last part.
    std::string_view var = line.substr(0, line.find(' '));
    if (!var.starts_with("filter.")) continue;
    var.remove_prefix(7);
    size_t dot = var.rfind('.');
    if (dot == std::string_view::npos || dot == 0) continue;
    std::string name(var.substr(0, dot));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  std::vector<std::string> args;
  for (const std::string& name : names) {
    for (const char* setting : {".clean=", ".process=", ".required=false"}) {
      args.push_back("-c");
      args.push_back("filter." + name + setting);
    }
  }
  return args;
}

std::vector<std::string> automatic_git_filter_args(const std::filesystem::path& cwd) {
  // Exit status 1 means no such variable: no filter to switch off.
  auto out = run_git(cwd, {"config", "--null", "--get-regexp", "^filter\\."}, GitMode::Background);
  if (!out) return {};
  // --null ends each name with a line feed (or a NUL when it has no value) and each value with
  // a NUL, so a value holding line feeds cannot pass for a name.
  std::string lines;
  for (std::string_view rest = out->out; !rest.empty();) {
    size_t end = rest.find('\0');
    std::string_view entry = rest.substr(0, end);
    lines.append(entry.substr(0, entry.find('\n')));
    lines += '\n';
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return filter_neutralising_args(lines);
}

std::string git_output_text(const ProcessOutput& output) {
  std::string out(trim(utf8_lossy(output.out)));
  std::string err(trim(utf8_lossy(output.err)));
  if (out.empty()) return err;
  if (err.empty()) return out;
  return out + "\n" + err;
}

std::string git_failure_text(const ProcessOutput& output) { return git_output_text(output); }

std::string git_pathspec(std::string_view path_from_top) { return ":(top,literal)" + std::string(path_from_top); }

Result<ProcessOutput> run_git(const std::filesystem::path& cwd, const std::vector<std::string>& args, GitMode mode) {
  auto out = run_process(git_request(cwd, args, mode));
  if (!out) return make_error(out.error());
  if (!out->success()) return make_error(git_failure_text(*out));
  return std::move(out).value();
}

}  // namespace tarn
