// The actions of the command rows (window/command_registry.cpp), each written once: the
// palette, the keys, the toolbar, the status bar and the tab menu all reach these. Each one is
// the whole effect of its command over AppState. No ImGui here.
#pragma once
#include <cstddef>

#include "window/app_state.h"

namespace tarn {

// Opens the palette with an empty query and the full list; closes quick open, so one key
// press never leaves two windows fighting for the keyboard.
void open_command_palette(AppState& app);
// Opens quick open with an empty query; closes the palette for the same reason.
void open_quick_open(AppState& app);
// Appends a new untitled document and makes it active. The session is not saved: an untitled
// document is not in it, and the next save of the session writes the rest.
void new_document(AppState& app);
// Asks first (the unsaved-changes prompt) when the active document is modified.
void close_active_tab(AppState& app);
// Asks for a folder on the task runner (the frame goes on meanwhile); a chosen folder becomes
// the project and the session is saved. A picker that cannot run reports its error on the
// status line; a cancelled one does nothing.
void open_folder_with_picker(AppState& app);
void toggle_split_view(AppState& app);
// Shows or hides the bottom drawer; showing it focuses the terminal and starts a shell
// (24 × 80, in the project folder) when none exists yet.
void toggle_terminal_drawer(AppState& app);
// Shows the sidebar in its git mode and refreshes the git status.
void show_git_panel(AppState& app);
void show_find_bar(AppState& app);
// The toolbar's find button: shows the bar with the keyboard in its field, or hides it.
void toggle_find_bar(AppState& app);
void open_goto_line(AppState& app);
// Shows or hides the sidebar; the session is not saved.
void toggle_sidebar(AppState& app);
// Puts the document's full path on the clipboard and says so on the status line. A document
// without a path has none to copy.
void copy_document_path(AppState& app, DocumentId document);
// Quits when no document is modified (the session is saved first), else raises the quit
// prompt. True when the process was told to end.
bool quit_or_ask(AppState& app);
// A Markdown document steps source → split → preview → source; any other does nothing.
void cycle_markdown_mode(AppState& app);
// The next and previous tab, wrapping around.
void activate_next_document(AppState& app);
void activate_previous_document(AppState& app);

// The git actions on the project folder; without one they do nothing.
void stage_all(AppState& app);
void unstage_all(AppState& app);
// Commits the staged changes with the sidebar's message; with nothing staged or no message it
// says so instead (showing the git panel for the message).
void commit_staged(AppState& app);
void push(AppState& app);
void pull(AppState& app);

void set_theme(AppState& app, Theme theme);
// Flips one switch of the settings and saves the session.
void flip_setting(AppState& app, bool Settings::*field);
void reveal_active(AppState& app);
void open_drawer_tab(AppState& app, DrawerTab tab);
// Starts a check unless a download is under way or waiting, and shows the settings window.
void check_updates(AppState& app);
void autodetect_syntax(AppState& app);

}  // namespace tarn
