// The logic steps of the per-frame method that need no ImGui: taking the update messages,
// opening dropped paths, answering the close request, the shortcut gate, what the keyboard's
// one decision reads, the window title and moving the split pane's document (by id) off the
// active one. The changes-on-disk step is in disk_check.h; the windows over the panels are
// window/floating_windows.h.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tabs/tab_requests.h"
#include "ui/input/key_routing.h"
#include "window/floating_windows.h"
#include "window/tab_actions.h"
#include "window/app_state.h"

namespace tarn {

// One update message replaces the update state; a new offer brings a dismissed banner back.
void apply_update_message(UpdateManager& updater, UpdateMessage message);
// Takes every waiting message without blocking, until the channel is empty or disconnected.
void drain_update_messages(UpdateManager& updater);

// A folder becomes the project, a regular file is opened; anything else (unreadable, broken
// link, socket, device) is skipped silently. In the order given.
void open_dropped_paths(AppState& app, const std::vector<std::filesystem::path>& paths);

// A close request: with nothing modified, saves the session and ends the process (true: the
// frame must stop at once); otherwise asks with the quit prompt (false). Ignored while a native
// dialog is up.
bool answer_close_request(AppState& app);

// True while a window that takes the keyboard is open (the shortcuts then do not run): a row
// of floating_windows() that says so (quick open, the palette, an open menu, a prompt...). The
// settings and About windows do not count.
bool blocking_window_open(const AppState& app);
// True while a modal dialog (a file dialog, a prompt, a native dialog's layer) covers the window.
bool modal_dialog_open(const AppState& app);
// True while the drawer's terminal takes the keyboard: shown, focused, its area holding the
// keys and no window that takes them open.
bool terminal_has_keyboard(const AppState& app);

// What the keyboard's one decision (ui/input/key_routing.h: keyboard_holder) reads this frame,
// after the shortcuts (a window one of them opened counts): the topmost window that takes the
// keyboard (topmost_keyboard_window), the active text field (`active_field`, the one ImGui drew
// last frame), whether the terminal has the keys, and the editor that has the focus (in either
// pane of a split; none while the terminal is marked focused).
KeyboardScene keyboard_scene(const AppState& app, uint32_t active_field);
// Keeps UiState::focused_widget in step before a frame routes its keys: an active text field
// has it; when the field that had it is gone (its window closed, a click went elsewhere, Escape
// hid its bar) the keyboard goes back to the terminal when that had it, else to the active
// editor; with nothing focused and the drawer hidden the active editor has it.
void settle_keyboard_focus(AppState& app, uint32_t active_field);

// The tab strip's hover texts, with the keys of the close-tab and new-file rows.
TabStripHints tab_strip_hints(const AppState& app);
// What the tab strip asked for, after it was drawn: the menu's copy of a path (through the
// copy-path command's action), the strip's own requests, then the "+" (the new-file command).
void carry_out_tab_strip_requests(AppState& app, const TabStripRequests& requests);

// A pending jump belongs to the document that was active when it was asked for: once another
// one is active (a job or a drop changed it before any editor drew), it is dropped, never
// carried out later or in another document.
void drop_jump_for_inactive_document(AppState& app);

// "{marker}{title} — Tarn" for the active document.
std::string window_title(const AppState& app);

// The document the split pane shows this frame, after moving AppState::split_document onto an
// open document (the first tab when it names none) and off the active one (to the tab after
// it, wrapping); none when the split pane is not shown.
std::optional<DocumentId> correct_split_document(AppState& app);

}  // namespace tarn
