// Running git: always through the process runner, with GIT_TERMINAL_PROMPT=0, --no-pager,
// -c color.ui=false and literal path specs, so git can neither wait on a prompt nor read a file
// name as a pattern. Background calls (status refresh, change bars) also set
// GIT_OPTIONAL_LOCKS=0 so they never rewrite the user's index.
#pragma once
#include <filesystem>
#include <string>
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
// The error text of a finished git run that failed (standard error, lossy, trimmed).
std::string git_failure_text(const ProcessOutput& output);

}  // namespace tarn
