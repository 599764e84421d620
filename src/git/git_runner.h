// Running git: always through the process runner (standard input /dev/null, a session of its
// own), with --no-pager, -c color.ui=false, GIT_TERMINAL_PROMPT=0 and no password helper, so git
// can never wait on a prompt. Where git reads its arguments as patterns, a file name goes
// through git_pathspec, so none is taken as a pattern or as git's path magic; the two reads that
// name a file otherwise (its index entry ":0:./<name>" for the change bars, check-attr for its
// stored form) take a plain name, never a pattern. The literal flag is not set for the whole run, since hooks would
// inherit it and their own patterns would stop working.
//
// The user's operations (commit, push, pull, staging, checkout) run git as git runs: their hooks,
// filters and helpers are what the user asked for. What they print is kept up to
// GIT_OPERATION_OUTPUT_LIMIT (git still runs to its end), so a hook that prints without end
// cannot fill the memory. Background runs (what Tarn reads by itself: status, change bars, the
// diff it shows, branch lists) must run no program the repository names, since an opened folder
// may come from anyone. They set GIT_OPTIONAL_LOCKS=0 (the user's index is never rewritten
// behind their back) and override settings through GIT_CONFIG_COUNT / GIT_CONFIG_KEY_n /
// GIT_CONFIG_VALUE_n, which git takes without splitting, so no name can turn an override into
// another setting (`-c filter.x=y.clean=` would set "filter.x"):
//  - core.fsmonitor and core.hooksPath: no hook runs (every hook, post-index-change included);
//  - no transport at all (GIT_ALLOW_PROTOCOL empty beats any protocol.*.allow): a partial
//    clone's fetch of a missing object fails before it starts an upload-pack, an ssh command, a
//    proxy or a remote helper, so the object reads as missing; and so credential helpers and
//    password programs are never reached;
//  - every filter driver the configuration defines, under any name (background_filter_settings);
// and the callers pass --no-ext-diff, --no-textconv and --ignore-submodules=dirty where they
// diff (a submodule's own status runs apart, under its own overrides: submodule_status.h).
// Editors, pagers and signing programs are never started by the commands they run. A background
// run keeps at most GIT_READ_LIMIT bytes of each stream unless it asks for more; git is ended at
// the limit, whatever a crafted object inflates to.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/process.h"
#include "core/result.h"

namespace tarn {

enum class GitMode { User, Background };

// One configuration setting for one git run: key and value as they are, never split.
struct GitSetting {
  std::string key;
  std::string value;
  bool operator==(const GitSetting&) const = default;
};

// What a background run holds of each output stream unless it asks for more (a name, a setting,
// a short listing); past it git is ended.
inline constexpr size_t GIT_READ_LIMIT = size_t{1} << 20;
// What a user's operation holds of each stream; git runs to its end and the rest is dropped.
inline constexpr size_t GIT_OPERATION_OUTPUT_LIMIT = size_t{4} << 20;

// The request that runs `git <args>` in `cwd`; a background one carries its settings (after the
// fixed ones above). Its output limit is GIT_READ_LIMIT (git ended past it) for a background
// run, GIT_OPERATION_OUTPUT_LIMIT (the rest read and dropped) for a user's; a caller may widen it.
ProcessRequest git_request(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                           GitMode mode = GitMode::User, const std::vector<GitSetting>& settings = {});

// Runs git; the output on success; on failure the system's text when git cannot start, "git
// printed more than N MiB" when it was ended at the request's limit, else git_failure_text.
Result<ProcessOutput> run_git(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                              GitMode mode = GitMode::User, const std::vector<GitSetting>& settings = {});
Result<ProcessOutput> run_git(const ProcessRequest& request);

// A background read of at most `limit` bytes whose first part is worth having: the output when
// git succeeded or was ended at the limit (output_cut then set), else the failure.
Result<ProcessOutput> run_git_up_to(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                                    size_t limit, const std::vector<GitSetting>& settings = {});

// A size in whole MiB as a message says it ("32 MiB").
std::string mib_text(size_t bytes);

// The settings that switch off every filter driver named in `git config --null --get-regexp
// '^filter\.'` output (with or without --name-only): an empty clean, smudge and process command
// is no filter to git, and a required one must then not fail the command. A driver's name is
// whatever lies between "filter." and the key's last dot, dots and "=" included.
std::vector<GitSetting> filter_neutralising_settings(std::string_view null_config_listing);
// Those settings for the repository at `cwd`, whose filters are listed by name by a background
// `git config` (which runs nothing, and reads the files the repository includes as every run
// does); empty when there are none. An error when the names pass GIT_READ_LIMIT: a filter
// might then be left on, so the caller runs nothing that reads the work tree. Every background
// run that may read a work-tree file (status, diff) passes them.
Result<std::vector<GitSetting>> background_filter_settings(const std::filesystem::path& cwd);

// The error text of a finished git run that failed: standard output and standard error (a
// merge conflict is told on standard output), invalid UTF-8 replaced, trimmed.
std::string git_failure_text(const ProcessOutput& output);
// Both streams as one trimmed text, standard output first; when a user's operation printed more
// than it keeps, a last line says so.
std::string git_output_text(const ProcessOutput& output);
// The last line git_output_text adds to a user's operation whose output was cut ("" when whole).
std::string git_cut_note(const ProcessOutput& output);

// One file for git, by its path from the repository's top as status prints it: exactly that
// file, whatever the working folder and whatever characters its name holds (":!z.txt",
// "a[1].txt").
std::string git_pathspec(std::string_view path_from_top);

}  // namespace tarn
