// Actions that a palette command, a keyboard shortcut or a toolbar button share, written once.
// Each one is the whole effect of its command over AppState. No ImGui here.
#pragma once
#include "window/app_state.h"

namespace tarn {

// Opens the palette with an empty query and the full list; closes quick open, so one key
// press never leaves two windows fighting for the keyboard.
void open_command_palette(AppState& app);
// Opens quick open with an empty query; closes the palette for the same reason.
void open_quick_open(AppState& app);
// Appends a new untitled document and makes it active. Does not save the session.
void new_document(AppState& app);
// Asks first (the unsaved-changes prompt) when the active document is modified.
void close_active_tab(AppState& app);
// The folder picker; a chosen folder becomes the project and the session is saved. A picker
// that cannot run reports its error on the status line; a cancelled one does nothing.
void open_folder_with_picker(AppState& app);
void toggle_split_view(AppState& app);
// Shows or hides the bottom drawer; showing it focuses the terminal and starts a shell
// (24 × 80, in the project folder) when none exists yet.
void toggle_terminal_drawer(AppState& app);
// Shows the sidebar in its git mode and refreshes the git status.
void show_git_panel(AppState& app);
void show_find_bar(AppState& app);
void open_goto_line(AppState& app);

}  // namespace tarn
