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
  // reads file patterns (our ":(top,literal)" magic needs them off).
  req.unset_env = {"GIT_ASKPASS",          "SSH_ASKPASS",          "GIT_DIR",
                   "GIT_WORK_TREE",        "GIT_INDEX_FILE",       "GIT_LITERAL_PATHSPECS",
                   "GIT_GLOB_PATHSPECS",   "GIT_NOGLOB_PATHSPECS", "GIT_ICASE_PATHSPECS"};
  if (mode == GitMode::Background) {
    add_background_environment(req, settings);
    req.output_limit = GIT_READ_LIMIT;
  } else {
    // A commit must not stop halfway because its hook talked too much.
    req.output_limit = GIT_OPERATION_OUTPUT_LIMIT;
    req.drain_past_limit = true;
  }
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

Result<std::vector<GitSetting>> background_filter_settings(const std::filesystem::path& cwd) {
  // The names alone: a value may be as long as the configuration file.
  auto out = run_process(
      git_request(cwd, {"config", "--null", "--name-only", "--get-regexp", "^filter\\."}, GitMode::Background));
  if (!out) return std::vector<GitSetting>{};
  if (out->output_cut) return make_error("git named filters past " + mib_text(GIT_READ_LIMIT));
  // Exit status 1 means no such variable: no filter to switch off.
  if (!out->success()) return std::vector<GitSetting>{};
  return filter_neutralising_settings(out->out);
}

std::string git_cut_note(const ProcessOutput& output) {
  if (!output.output_cut) return {};
  return "(git printed more than " + mib_text(GIT_OPERATION_OUTPUT_LIMIT) + "; the rest is left out)";
}

std::string git_output_text(const ProcessOutput& output) {
  std::string text(trim(utf8_lossy(output.out)));
  const std::string err(trim(utf8_lossy(output.err)));
  for (const std::string& more : {err, git_cut_note(output)}) {
    if (more.empty()) continue;
    if (!text.empty()) text += "\n";
    text += more;
  }
  return text;
}

std::string git_failure_text(const ProcessOutput& output) { return git_output_text(output); }

std::string git_pathspec(std::string_view path_from_top) { return ":(top,literal)" + std::string(path_from_top); }

std::string mib_text(size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

Result<ProcessOutput> run_git(const ProcessRequest& request) {
  auto out = run_process(request);
  if (!out) return make_error(out.error());
  if (out->output_cut && !request.drain_past_limit)
    return make_error("git printed more than " + mib_text(request.output_limit.value_or(0)));
  if (!out->success()) return make_error(git_failure_text(*out));
  return std::move(out).value();
}

Result<ProcessOutput> run_git(const std::filesystem::path& cwd, const std::vector<std::string>& args, GitMode mode,
                              const std::vector<GitSetting>& settings) {
  return run_git(git_request(cwd, args, mode, settings));
}

Result<ProcessOutput> run_git_up_to(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                                    size_t limit, const std::vector<GitSetting>& settings) {
  ProcessRequest request = git_request(cwd, args, GitMode::Background, settings);
  request.output_limit = limit;
  auto out = run_process(request);
  if (!out) return make_error(out.error());
  if (!out->success() && !out->output_cut) return make_error(git_failure_text(*out));
  return std::move(out).value();
}

}  // namespace tarn
