// Git through the task runner: the status refresh, the change bars of the shown documents, the
// branch list, and the operations the user starts (stage, commit, push, pull, branches). The
// reads Tarn runs by itself have a time limit; the user's own operations have none: they show
// while they run and the user may cancel them. One user operation at a time; its trigger
// refuses while it runs.
// What the jobs report is applied here, on the main thread. No ImGui here.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "git/git_operation.h"
#include "window/background.h"

namespace tarn {

// Reads the project's git status again (an empty status without a project folder). A request
// while one runs is remembered and run after it.
void request_git_status(AppState& app);
// The change bars of one text document, when due and none is under way for its file.
void request_git_marks(AppState& app, DocumentId document);
// The same for the documents the central area shows (the active one and the split one).
void request_shown_git_marks(AppState& app);
// The local branches into app.git_panel.branches.
void request_git_branches(AppState& app);

// Stages or unstages (or neither) a diff document's file, then reads its diff again into the
// diff documents of that file (`path`, the working file's full path).
enum class DiffIndexChange : uint8_t { None, Stage, Unstage };
void request_git_diff(AppState& app, const std::filesystem::path& path, const std::string& rel_path,
                      DiffIndexChange change);
// Reads the diff of a changed file and shows it: the file's diff document (found by its full
// path, so two projects' files never share one) gets the new rows, else a new one is added;
// either becomes active. Nothing without a project folder.
void open_git_diff(AppState& app, const GitFileEntry& entry);

// Starts a user git operation in the project folder (`argument`: the commit message, the branch
// name, or the rel_path of StageFile and UnstageFile). False, with the reason on the status
// line, without a project folder or while another operation runs.
bool start_git_operation(AppState& app, GitOperation operation, std::string argument = {},
                         GitCaller caller = GitCaller::Command);
// Discards one unstaged entry's change (git_discard_file), then reads the status and the tree
// again. The same refusals as start_git_operation.
bool start_git_discard(AppState& app, const GitFileEntry& entry);
bool git_operation_running(const AppState& app);
// Stops the running user operation: git's whole process group (a hook and what it started
// included) is killed, and its outcome is logged as cancelled. False when none runs.
bool cancel_git_operation(AppState& app);
// What the git panel shows while an operation runs (git/git_operation.h); none when none runs.
std::optional<GitOperationProgress> git_operation_progress(const AppState& app);

void apply_git_result(AppState& app, GitStatusRead read, bool timed_out);
void apply_git_result(AppState& app, GitMarksRead read, bool timed_out);
void apply_git_result(AppState& app, GitBranchesRead read, bool timed_out);
void apply_git_result(AppState& app, GitOperationDone done, bool timed_out);
void apply_git_result(AppState& app, GitDiffRead read, bool timed_out);

}  // namespace tarn
