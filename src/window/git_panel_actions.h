// The sidebar's git panel and branch switcher from the window's side: what the panel is drawn
// from, and what it asked for carried out after it is drawn (the toolbar's buttons, the commit,
// staging and unstaging, discarding, the diff and opening a changed file). Every git run goes
// through the task runner (background_git.h), one user operation at a time. No ImGui here.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "git/git_panel_requests.h"

namespace tarn {

struct AppState;

// The commit button's rule: something staged and a message that is not only white space.
bool can_commit(const AppState& app);
// Whether the commit box held the keyboard when the last frame was drawn: this frame's
// git.commit keys are then the box's.
bool commit_box_has_keys(const AppState& app);
// The text of the branch button: the branch, or "detached" when there is none.
std::string git_branch_text(const AppState& app);
// What the panel is drawn from this frame (references into `app`).
GitPanelContext git_panel_context(AppState& app);

// In this order: cancelling the running operation, the branch switcher, Refresh, pull, push,
// the commit (only when can_commit), stage all, unstage all, one file's stage, unstage and
// discard, the diff, then the opened file.
// Only the first git operation of a frame starts; the others are refused on the status line.
void carry_out_git_panel_requests(AppState& app, const GitPanelRequests& requests);

// The switcher's replies, acted on after it is drawn: a create request first, else a switch
// request, else the close flag. Outcomes go to the status line; the window closes.
void act_on_branch_switcher(AppState& app, const std::optional<std::string>& create,
                            const std::optional<std::string>& switch_to, bool close);

}  // namespace tarn
