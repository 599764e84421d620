// What git's jobs report through the background channel (window/background.h), and the
// operations the user starts. Plain records, no ImGui here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/diff_line.h"
#include "core/result.h"
#include "git/diff_file.h"
#include "git/git_marks.h"
#include "git/git_panel_state.h"
#include "git/git_status.h"

namespace tarn {

struct GitStatusRead {
  std::filesystem::path root;
  GitStatus status;
};

struct GitMarksRead {
  std::filesystem::path path;
  GitMarksReading reading;
  std::string inputs;  // what git could read, looked at before it ran (git/marks_inputs.h)
};

struct GitBranchesRead {
  std::filesystem::path root;
  Result<BranchListing> branches;
};

enum class GitOperation : uint8_t {
  StageAll, UnstageAll, Commit, Push, Pull, CreateBranch, SwitchBranch, StageFile, UnstageFile, Discard
};

// Who started an operation: a command (palette, shortcut) or the git panel. The same git run
// reports differently: the panel's commit logs "Committed", its staging says nothing.
enum class GitCaller : uint8_t { Command, Panel };

struct GitOperationDone {
  GitOperation operation;
  std::filesystem::path root;
  Result<std::string> outcome;  // what to report (git's text, or the branch name)
  GitCaller caller = GitCaller::Command;
  bool cancelled = false;  // the user stopped it: git and what it started were killed
};

// A diff document's file after a stage, unstage or refresh, or a diff asked for from a list.
struct GitDiffRead {
  std::filesystem::path root;
  std::filesystem::path path;  // the working file: what the diff documents are found by
  std::string rel_path;
  bool index_changed = false;  // staged or unstaged: the status is read again
  bool open = false;           // show it: reuse the file's diff document or add one, make it active
  FileDiff diff;
};

}  // namespace tarn
