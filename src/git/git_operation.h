// The user's git operations as plain calls: what each is called in a message, and the job body
// that runs one in a project folder on values the job owns. No ImGui here.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>

#include "core/result.h"
#include "git/git_messages.h"

namespace tarn {

// "staging", "the commit", "the push"... as a status message names the operation.
const char* git_operation_name(GitOperation op);

// What the git panel shows while one of the user's operations runs: the label ("Switching
// branch…"), how long it has run ("12 s", from the first whole second; else empty) and whether
// it is being stopped. The panel cuts the label, never the rest, to fit.
struct GitOperationProgress {
  std::string label;
  std::string elapsed;
  bool stopping = false;
  bool operator==(const GitOperationProgress&) const = default;
};
GitOperationProgress git_operation_progress(GitOperation op, std::chrono::steady_clock::duration running,
                                            bool stopping);

// Runs `op` in `root` (`argument`: the commit message, the branch name, or the rel_path of
// StageFile and UnstageFile); what to report, or git's text on failure. Discard is refused here:
// it needs its whole entry.
Result<std::string> run_git_operation(GitOperation op, const std::filesystem::path& root, const std::string& argument);

}  // namespace tarn
