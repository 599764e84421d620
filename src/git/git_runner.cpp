#include "git/git_runner.h"

#include <algorithm>

#include "core/white_space.h"

#include "core/utf8.h"

namespace tarn {

namespace {

// What every background run overrides, whatever the repository's configuration says.
const GitSetting FIXED_BACKGROUND_SETTINGS[] = {
    // An fsmonitor hook is a program the configuration names; git runs it whenever it reads the
    // index.
    {"core.fsmonitor", "false"},
    // No hook is found below a path that is no folder (git 2.39 has hooks nowhere else).
    {"core.hooksPath", "/dev/null"},
};

void add_background_environment(ProcessRequest& req, const std::vector<GitSetting>& settings) {
  req.env.emplace_back("GIT_OPTIONAL_LOCKS", "0");
  // A list of allowed transports that names none: this wins over every protocol.*.allow.
  req.env.emplace_back("GIT_ALLOW_PROTOCOL", "");
  // Newer gits skip a partial clone's fetch of a missing object altogether.
  req.env.emplace_back("GIT_NO_LAZY_FETCH", "1");
  size_t n = 0;
  auto add = [&](const GitSetting& s) {
    req.env.emplace_back("GIT_CONFIG_KEY_" + std::to_string(n), s.key);
    req.env.emplace_back("GIT_CONFIG_VALUE_" + std::to_string(n), s.value);
    ++n;
  };
  for (const GitSetting& s : FIXED_BACKGROUND_SETTINGS) add(s);
  for (const GitSetting& s : settings) add(s);
  req.env.emplace_back("GIT_CONFIG_COUNT", std::to_string(n));
  // `-c` settings of the editor's own environment would win over these.
  req.unset_env.push_back("GIT_CONFIG_PARAMETERS");
}

}  // namespace

ProcessRequest git_request(const std::filesystem::path& cwd, const std::vector<std::string>& args, GitMode mode,
                           const std::vector<GitSetting>& settings) {
  ProcessRequest req;
  // An empty core.askPass also hides SSH_ASKPASS from git: no helper may ask for a password.
  req.argv = {"git", "--no-pager", "-c", "color.ui=false", "-c", "core.askPass="};
  req.argv.insert(req.argv.end(), args.begin(), args.end());
  req.working_dir = cwd;
  req.env = {{"GIT_TERMINAL_PROMPT", "0"}, {"SSH_ASKPASS_REQUIRE", "never"}};
  // The editor's own environment must not point git at another repository or change how it
  // reads path specs (our ":(top,literal)" magic needs them off).
  req.unset_env = {"GIT_ASKPASS",          "SSH_ASKPASS",          "GIT_DIR",
                   "GIT_WORK_TREE",        "GIT_INDEX_FILE",       "GIT_LITERAL_PATHSPECS",
                   "GIT_GLOB_PATHSPECS",   "GIT_NOGLOB_PATHSPECS", "GIT_ICASE_PATHSPECS"};
  if (mode == GitMode::Background) add_background_environment(req, settings);
  return req;
}

std::vector<GitSetting> filter_neutralising_settings(std::string_view listing) {
  // --null ends each key with a line feed (or a NUL when it has no value) and each value with a
  // NUL, so a value holding line feeds cannot pass for a key, and a key holds no line feed.
  std::vector<std::string> names;
  for (std::string_view rest = listing; !rest.empty();) {
    const size_t end = rest.find('\0');
    const std::string_view entry = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    std::string_view key = entry.substr(0, entry.find('\n'));
    // "filter.<name>.<variable>": the name is everything between, dots and "=" included.
    if (!key.starts_with("filter.")) continue;
    key.remove_prefix(7);
    const size_t dot = key.rfind('.');
    if (dot == std::string_view::npos || dot == 0) continue;
    std::string name(key.substr(0, dot));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  std::vector<GitSetting> settings;
  for (const std::string& name : names) {
    for (const char* variable : {"clean", "smudge", "process"})
      settings.push_back({"filter." + name + "." + variable, ""});
    settings.push_back({"filter." + name + ".required", "false"});
  }
  return settings;
}

std::vector<GitSetting> background_filter_settings(const std::filesystem::path& cwd) {
  // Exit status 1 means no such variable: no filter to switch off.
  auto out = run_git(cwd, {"config", "--null", "--get-regexp", "^filter\\."}, GitMode::Background);
  if (!out) return {};
  return filter_neutralising_settings(out->out);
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

Result<ProcessOutput> run_git(const std::filesystem::path& cwd, const std::vector<std::string>& args, GitMode mode,
                              const std::vector<GitSetting>& settings) {
  auto out = run_process(git_request(cwd, args, mode, settings));
  if (!out) return make_error(out.error());
  if (!out->success()) return make_error(git_failure_text(*out));
  return std::move(out).value();
}

}  // namespace tarn
