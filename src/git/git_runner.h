// Running git: always through the process runner (standard input /dev/null, a session of its
// own), with --no-pager, -c color.ui=false, GIT_TERMINAL_PROMPT=0 and no password helper, so git
// can never wait on a prompt. File names reach git only through git_pathspec, so none is read as
// a pattern or as pathspec magic; the literal flag is not set for the whole run, since hooks
// would inherit it and their own patterns would stop working. Background calls (status refresh, change bars: what Tarn runs by itself)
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
// git_failure_text.
Result<ProcessOutput> run_git(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                              GitMode mode = GitMode::User);
// "-c filter.<name>.clean= -c filter.<name>.process= -c filter.<name>.required=false" for every
// driver named in `git config --get-regexp '^filter\.'` output: an empty command is no filter
// to git, and a required one must not then fail the command.
std::vector<std::string> filter_neutralising_args(std::string_view config_listing);
// Those arguments for the filters configured for the repository at `cwd` (listed with a
// background `git config`, which runs nothing); empty when there are none.
std::vector<std::string> automatic_git_filter_args(const std::filesystem::path& cwd);

// The error text of a finished git run that failed: standard output and standard error (a
// merge conflict is told on standard output), invalid UTF-8 replaced, trimmed.
std::string git_failure_text(const ProcessOutput& output);
// Both streams as one trimmed text, standard output first.
std::string git_output_text(const ProcessOutput& output);

// One file for git, by its path from the repository's top as status prints it: exactly that
// file, whatever the working folder and whatever characters its name holds (":!z.txt",
// "a[1].txt").
std::string git_pathspec(std::string_view path_from_top);

}  // namespace tarn
