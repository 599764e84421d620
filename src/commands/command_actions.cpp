/*
 * Changes AppState directly for commands that open, close or toggle parts of the interface. Most
 * set flags and clear old input for the interface to pick up; some also call into the palette,
 * quick open, git, terminal, dialog or session code. The palette and quick open each close the
 * other before opening.
 */
#include "commands/command_actions.h"

#include "commands/palette.h"
#include "document/save_close.h"
#include "git/git_ops.h"
#include "window/session.h"
#include "navigator/project.h"
#include "platform/dialogs/dialogs.h"
#include "search/quick_open_index.h"
#include "terminal/terminal.h"

namespace tarn {

void open_command_palette(AppState& app) {
  app.quick_open.open = false;
  app.quick_open.query.clear();
  app.palette.open = true;
  app.palette.query.clear();
  app.palette.selected = 0;
  // Runs after the query is cleared, since the list is built from the palette's state.
  filter_commands(app.palette);
}

void open_quick_open(AppState& app) {
  app.palette.open = false;
  app.palette.query.clear();
  app.quick_open.open = true;
  app.quick_open.query.clear();
  app.quick_open.selected = 0;
  refresh_quick_open(app.quick_open);
}

void new_document(AppState& app) {
  app.documents.push_back(new_untitled_document());
  app.active_document = app.documents.size() - 1;
}

void close_active_tab(AppState& app) {
  // The range check comes first so that active() is not asked for a document when there is none.
  if (app.active_document < app.documents.size() && is_modified(app.active())) {
    app.pending_prompt = PromptCloseDocument{app.active_document};
    return;
  }
  close_document(app, app.active_document);
}

void open_folder_with_picker(AppState& app) {
  auto picked = pick_folder();
  if (!picked) {
    app.status_message = picked.error();
    return;
  }
  // Two layers: an error was handled above, and an empty value here means the picker was
  // cancelled.
  if (!picked->has_value()) return;
  set_project_root(app, **picked);
  save_session(app);
}

void toggle_split_view(AppState& app) {
  app.split_view = !app.split_view;
  size_t n = app.documents.size();
  // Moves the second pane off the active document, wrapping at the end: with 3 documents and index
  // 2 active, it shows (2 + 1) % 3 = 0. With fewer than two there is no other to pick.
  if (app.split_view && n >= 2 && app.split_document == app.active_document)
    app.split_document = (app.active_document + 1) % n;
}

void toggle_terminal_drawer(AppState& app) {
  TerminalPanel& t = app.terminal;
  t.visible = !t.visible;
  if (!t.visible) {
    t.focused = false;
    return;
  }
  t.focus_requested = true;
  t.focused = true;
  // Hiding the drawer leaves the session alone, so showing it again returns to the same shell.
  if (!t.session) start_terminal(t, app.root, 24, 80);
}

void show_git_panel(AppState& app) {
  app.sidebar_visible = true;
  app.sidebar_git_mode = true;
  refresh_git_status(app.git, app.root);
}

void show_find_bar(AppState& app) {
  app.find_bar_visible = true;
  app.find_focus_request = true;
}

void open_goto_line(AppState& app) {
  app.goto_line_open = true;
  app.goto_line_input.clear();
}

}  // namespace tarn
