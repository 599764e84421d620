/*
 * Carries out commands by changing AppState: windows, bars and prompts open through flags or a
 * pending prompt set here. Git operations, the folder picker and the file manager are handed to
 * other modules, so these functions return without their outcome. Commands that change a saved
 * setting also write the session.
 */
#include "window/command_actions.h"

#include "commands/palette.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "document/save_close.h"
#include "git/git_ops.h"
#include "window/project.h"
#include "platform/shell/shell.h"
#include "search/quick_open_index.h"
#include "syntax/language.h"
#include "terminal/terminal.h"
#include "updater/update_check.h"
#include "window/background_dialogs.h"
#include "window/background_git.h"
#include "window/command_registry.h"
#include "window/session.h"
#include "window/document_actions.h"
#include "folding/folding.h"

namespace tarn {

void open_command_palette(AppState& app) {
  app.quick_open.open = false;
  app.quick_open.query.clear();
  app.palette.open = true;
  app.palette.query.clear();
  app.palette.selected = 0;
  // Runs after the query is cleared, because the filter works from the palette state it is given.
  filter_commands(app.palette, command_registry());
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
  app.active_document = app.documents.back().id;
}

void close_active_tab(AppState& app) {
  if (app.documents.empty()) return;
  const Document& doc = app.active();
  if (is_modified(doc)) {
    // The prompt keeps the id rather than the reference, which would not survive a change to the
    // document list before the user answers.
    app.windows.pending_prompt = PromptCloseDocument{doc.id};
    return;
  }
  close_document(app, doc.id);
}

void open_folder_with_picker(AppState& app) { ask_open_folder(app); }

void toggle_split_view(AppState& app) {
  app.layout.split_view = !app.layout.split_view;
  const size_t n = app.documents.size();
  // Turning the split off leaves split_document alone, so turning it on again brings back the same
  // document if it is still open.
  if (!app.layout.split_view || n < 2) return;
  // None chosen yet stands for the first tab, as at start-up.
  const DocumentId shown =
      find_document(app, app.layout.split_document) ? app.layout.split_document : app.documents.front().id;
  // Keeps the two panes from starting on the same document: with three tabs and the last one
  // active, (2 + 1) % 3 = 0 puts the first tab in the split.
  if (shown == app.active().id) app.layout.split_document = app.documents[(active_position(app) + 1) % n].id;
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
  // Hiding the drawer does not end the session, so showing it again returns to the same shell.
  if (!t.session) start_terminal(t, app.root, 24, 80);
}

void show_git_panel(AppState& app) {
  app.layout.sidebar_visible = true;
  app.layout.sidebar_git_mode = true;
  request_git_status(app);
}

void show_find_bar(AppState& app) {
  app.find.bar_visible = true;
  app.find.focus_request = true;
}

void open_goto_line(AppState& app) {
  app.windows.goto_line_open = true;
  app.windows.goto_line_input.clear();
}

void toggle_find_bar(AppState& app) {
  app.find.bar_visible = !app.find.bar_visible;
  // Hiding the bar also withdraws a focus request that has not been served yet.
  app.find.focus_request = app.find.bar_visible;
}

void toggle_sidebar(AppState& app) { app.layout.sidebar_visible = !app.layout.sidebar_visible; }

void copy_document_path(AppState& app, DocumentId document) {
  const Document* doc = find_document(app, document);
  if (!doc || !doc->path) return;
  // File names on Linux are plain bytes and need not be valid UTF-8, so the path is converted
  // before it is shown and copied.
  std::string text = utf8_lossy(doc->path->native());
  app.ui.clipboard_request = text;
  app.status_message = "Copied path: " + text;
}

bool quit_or_ask(AppState& app) {
  // The first modified document is enough to stop: the prompt is raised and neither the session
  // save nor the exit below is reached.
  for (const auto& d : app.documents) {
    if (is_modified(d)) {
      app.windows.pending_prompt = PromptQuit{};
      return false;
    }
  }
  save_session(app);
  // A hook set in exit_process replaces the real exit; if it returns, the caller still gets true.
  if (app.exit_process) app.exit_process(0);
  else exit_process_now(0);
  return true;
}

void cycle_markdown_mode(AppState& app) {
  Document& doc = app.active();
  if (!doc.is_text() || doc.language != "Markdown") return;
  switch (doc.markdown_mode) {
    case MarkdownMode::Source: doc.markdown_mode = MarkdownMode::Split; break;
    case MarkdownMode::Split: doc.markdown_mode = MarkdownMode::Preview; break;
    case MarkdownMode::Preview: doc.markdown_mode = MarkdownMode::Source; break;
  }
}

void activate_next_document(AppState& app) {
  const size_t n = app.documents.size();
  if (n != 0) activate_position(app, (active_position(app) + 1) % n);
}

void activate_previous_document(AppState& app) {
  const size_t n = app.documents.size();
  // Adding n first keeps the unsigned value from wrapping below zero: at position 0 of 4 tabs, (0
  // + 4 - 1) % 4 = 3, the last tab.
  if (n != 0) activate_position(app, (active_position(app) + n - 1) % n);
}

void set_theme(AppState& app, Theme theme) {
  app.settings.theme = theme;
  save_session(app);
}

// The member pointer lets one function serve each bool setting, as in flip_setting(app,
// &Settings::word_wrap).
void flip_setting(AppState& app, bool Settings::*field) {
  app.settings.*field = !(app.settings.*field);
  save_session(app);
}

void reveal_active(AppState& app) {
  const Document& doc = app.active();
  // A failure to start the file manager is dropped: nothing waits for it.
  if (doc.path) reveal_in_background(app, *doc.path);
}

// The git commands start their job on the task runner; what git says arrives in a later frame
// (window/background_git.h). Each refuses while another git operation runs.
void stage_all(AppState& app) { start_git_operation(app, GitOperation::StageAll); }
void unstage_all(AppState& app) { start_git_operation(app, GitOperation::UnstageAll); }

void commit_staged(AppState& app) {
  if (!app.root) return;
  // Looks at the status already held in AppState and does not ask git again.
  if (app.git.staged.empty()) {
    app.status_message = "No staged changes to commit";
    return;
  }
  if (trim(app.git_panel.commit_message).empty()) {
    app.layout.sidebar_visible = true;
    app.layout.sidebar_git_mode = true;
    app.status_message = "Please enter a commit message";
    return;
  }
  // Trimming served only the emptiness test; the message is passed on as typed.
  start_git_operation(app, GitOperation::Commit, app.git_panel.commit_message);
}

void push(AppState& app) { start_git_operation(app, GitOperation::Push); }
void pull(AppState& app) { start_git_operation(app, GitOperation::Pull); }

// Unlike toggle_terminal_drawer, this neither moves the focus nor starts a shell.
void open_drawer_tab(AppState& app, DrawerTab tab) {
  app.terminal.visible = true;
  app.layout.drawer_tab = tab;
}

void check_updates(AppState& app) {
  // Whatever the state: a hanging download is left this way too.
  start_update_check(app.updater);
  app.windows.settings_open = true;
}

void autodetect_syntax(AppState& app) {
  Document& doc = app.active();
  // An untitled document passes an empty path, which leaves its text as the only thing to detect
  // from.
  doc.language = detect_language(doc.path.value_or(std::filesystem::path()), doc.text);
}

}  // namespace tarn
