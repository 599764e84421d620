// Running git: always through the process runner, with GIT_TERMINAL_PROMPT=0, --no-pager,
// -c color.ui=false and literal path specs, so git can neither wait on a prompt nor read a file
// name as a pattern. Background calls (status refresh, change bars: what Tarn runs by itself)
// also set GIT_OPTIONAL_LOCKS=0 so they never rewrite the user's index, and must run no program
// the repository names: they pass -c core.fsmonitor=false, and those that may read work-tree
// files through a filter add automatic_git_filter_args.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/process.h"
#include "core/result.h"

namespace tarn {

enum class GitMode { User, Background };

// The request that runs `git <args>` in `cwd`.
ProcessRequest git_request(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                           GitMode mode = GitMode::User);

// Runs git; the output on success; on failure the system's text when git cannot start, else
// git's standard error (invalid UTF-8 replaced, trimmed).
Result<ProcessOutput> run_git(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                              GitMode mode = GitMode::User);
// "-c filter.<name>.clean= -c filter.<name>.process= -c filter.<name>.required=false" for every
// driver named in `git config --get-regexp '^filter\.'` output: an empty command is no filter
// to git, and a required one must not then fail the command.
std::vector<std::string> filter_neutralising_args(std::string_view config_listing);
// Those arguments for the filters configured for the repository at `cwd` (listed with a
// background `git config`, which runs nothing); empty when there are none.
std::vector<std::string> automatic_git_filter_args(const std::filesystem::path& cwd);

// The error text of a finished git run that failed (standard error, lossy, trimmed).
std::string git_failure_text(const ProcessOutput& output);

}  // namespace tarn
