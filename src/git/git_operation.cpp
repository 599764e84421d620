/*
 * Maps a GitOperation to its wording and to the call that carries it out. Three switches cover the
 * same enum, so a new operation needs a case in each; one left out falls through to the generic
 * text or error after the switch. Nothing is kept between calls: the root, argument and running
 * time all come from the caller.
 */
#include "git/git_operation.h"

#include "git/git_branches.h"
#include "git/git_ops.h"

namespace tarn {

const char* git_operation_name(GitOperation op) {
  switch (op) {
    case GitOperation::StageAll: return "staging";
    case GitOperation::UnstageAll: return "unstaging";
    case GitOperation::Commit: return "the commit";
    case GitOperation::Push: return "the push";
    case GitOperation::Pull: return "the pull";
    case GitOperation::CreateBranch:
    case GitOperation::SwitchBranch: return "the branch change";
    case GitOperation::StageFile: return "staging";
    case GitOperation::UnstageFile: return "unstaging";
    case GitOperation::Discard: return "the discard";
  }
  return "git";
}

namespace {

// Worded to open a label, where git_operation_name gives a phrase for the middle of a sentence.
const char* running_text(GitOperation op) {
  switch (op) {
    case GitOperation::StageAll: return "Staging all changes";
    case GitOperation::UnstageAll: return "Unstaging all changes";
    case GitOperation::Commit: return "Committing";
    case GitOperation::Push: return "Pushing";
    case GitOperation::Pull: return "Pulling";
    case GitOperation::CreateBranch: return "Creating branch";
    case GitOperation::SwitchBranch: return "Switching branch";
    case GitOperation::StageFile: return "Staging";
    case GitOperation::UnstageFile: return "Unstaging";
    case GitOperation::Discard: return "Discarding";
  }
  return "Running git";
}

}  // namespace

GitOperationProgress git_operation_progress(GitOperation op, std::chrono::steady_clock::duration running,
                                            bool stopping) {
  GitOperationProgress p;
  p.label = std::string(running_text(op)) + "\u2026";
  // The cast drops the fraction: 999 ms gives 0 and leaves elapsed empty, 12.9 s gives "12 s".
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(running).count();
  if (seconds >= 1) p.elapsed = std::to_string(seconds) + " s";
  p.stopping = stopping;
  return p;
}

Result<std::string> run_git_operation(GitOperation op, const std::filesystem::path& root, const std::string& argument) {
  switch (op) {
    case GitOperation::StageAll:
      // A Status carries no text, so success reports an empty string, while UnstageAll passes on
      // what git printed.
      if (Status s = git_stage_all(root); !s) return make_error(s.error());
      return std::string();
    case GitOperation::UnstageAll: return git_unstage_all(root);
    case GitOperation::StageFile:
      if (Status s = git_stage_file(root, argument); !s) return make_error(s.error());
      return argument;
    case GitOperation::UnstageFile:
      if (Status s = git_unstage_file(root, argument); !s) return make_error(s.error());
      return argument;
    // git_discard_file picks between restoring from the index and deleting by the entry's status,
    // which a single string cannot carry.
    case GitOperation::Discard: return make_error("discard needs its entry");
    case GitOperation::Commit: return git_commit(root, argument);
    case GitOperation::Push: return git_push(root);
    case GitOperation::Pull: return git_pull(root);
    // Reports the trimmed name: " fix " comes back as "fix". SwitchBranch below hands back its
    // argument unchanged.
    case GitOperation::CreateBranch: return git_create_branch(root, argument);
    case GitOperation::SwitchBranch:
      if (Status s = git_switch_branch(root, argument); !s) return make_error(s.error());
      return argument;
  }
  return make_error("unknown git operation");
}

}  // namespace tarn
