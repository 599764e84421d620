// What the sidebar's git panel asked for in one frame, carried out after it is drawn: the
// toolbar's buttons, the commit, staging and unstaging, discarding, the diff and opening a
// changed file. Every git run goes through the task runner (background_git.h), one user
// operation at a time. No ImGui here.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "git/git_status.h"

namespace tarn {

struct AppState;

struct GitPanelRequests {
  bool branch_switcher = false;
  bool cancel_operation = false;  // stop the running git operation
  bool refresh = false;
  bool pull = false;
  bool push = false;
  bool commit = false;
  bool stage_all = false;
  bool unstage_all = false;
  std::optional<std::string> stage;    // a rel_path
  std::optional<std::string> unstage;  // a rel_path
  std::optional<GitFileEntry> discard;
  std::optional<GitFileEntry> diff;
  std::optional<std::filesystem::path> open;
};

// The commit button's rule: something staged and a message that is not only white space.
bool can_commit(const AppState& app);
// Whether the commit box held the keyboard when the last frame was drawn: this frame's
// git.commit keys are then the box's.
bool commit_box_has_keys(const AppState& app);
// The text of the branch button: the branch, or "detached" when there is none.
std::string git_branch_text(const AppState& app);

// In this order: cancelling the running operation, the branch switcher, Refresh, pull, push, the commit (only when can_commit),
// stage all, unstage all, one file's stage, unstage and discard, the diff, then the opened file.
// Only the first git operation of a frame starts; the others are refused on the status line.
void carry_out_git_panel_requests(AppState& app, const GitPanelRequests& requests);

}  // namespace tarn
