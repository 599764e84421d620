// Dispatch of the palette's picked command ids. Each id calls the operation of the subsystem
// that owns the data; the shortcuts and the toolbar reach the same actions through
// command_actions.h. No ImGui here: the clipboard text is left for the frame, and a theme
// change is applied to the style by the host's sync_appearance.
#include "commands/run_command.h"
#include "core/white_space.h"

#include <functional>
#include <string>
#include <unordered_map>

#include "commands/command_actions.h"
#include "editor/line_commands.h"
#include "core/utf8.h"
#include "syntax/language.h"
#include "document/open_path.h"
#include "document/save_close.h"
#include "folding/folding.h"
#include "git/git_ops.h"
#include "window/session.h"
#include "navigator/project.h"
#include "platform/shell/shell.h"
#include "terminal/terminal.h"
#include "updater/update_check.h"

namespace tarn {
namespace {

using Action = void (*)(AppState&);

// The setting is changed before save_session is called, so the session is saved with the new theme
// already in place.
void set_theme(AppState& app, Theme theme) {
  app.settings.theme = theme;
  save_session(app);
}

// Takes a pointer to the member, so the word wrap, line number and folding commands share one
// flip-and-save path. Only bool settings fit.
void flip_setting(AppState& app, bool Settings::*field) {
  app.settings.*field = !(app.settings.*field);
  save_session(app);
}

// A document that has no path yet is left alone, with no message.
void reveal_active(AppState& app) {
  const Document& doc = app.active();
  // A failure to start the file manager is dropped: nothing waits for it.
  if (doc.path) (void)reveal_in_file_manager(*doc.path);
}

// Without a path it returns early, leaving the clipboard request and the status message as they
// were. The path is made into UTF-8 first because a native file name need not be valid text.
void copy_active_path(AppState& app) {
  const Document& doc = app.active();
  if (!doc.path) return;
  std::string text = utf8_lossy(doc.path->native());
  app.ui.clipboard_request = text;
  app.status_message = "Copied path: " + text;
}

void stage_all(AppState& app) {
  if (!app.root) return;
  (void)git_stage_all(*app.root);  // reported with a fixed text whatever git says
  // commit_staged looks at the stored `app.git.staged` and does not ask git, so the status has to
  // be read again after staging; otherwise a commit right after this could still be refused as
  // having nothing staged.
  refresh_git_status(app.git, app.root);
  app.status_message = "Staged all changes";
}

void unstage_all(AppState& app) {
  if (!app.root) return;
  (void)git_unstage_all(*app.root);
  // Refreshed for the same reason as in stage_all: a stale list would let commit_staged go on with
  // files that are no longer staged.
  refresh_git_status(app.git, app.root);
  app.status_message = "Unstaged all changes";
}


// The checks run in a fixed order: a project root, then staged files, then a message. With nothing
// staged and no message, the user is told only about the staged files.
void commit_staged(AppState& app) {
  if (!app.root) return;
  if (app.git.staged.empty()) {
    app.status_message = "No staged changes to commit";
    return;
  }
  // A message of white space alone counts as missing. The sidebar is shown in its git mode along
  // with the request. The trimmed text serves only this test; git_commit gets the message as
  // typed.
  if (trim(app.commit_message).empty()) {
    app.sidebar_visible = true;
    app.sidebar_git_mode = true;
    app.status_message = "Please enter a commit message";
    return;
  }
  auto r = git_commit(*app.root, app.commit_message);
  if (r) {
    append_log(app, LogLevel::Info, "Git commit: " + *r);
    // Cleared only on success, so after a failed commit the text is still there for another try.
    app.commit_message.clear();
    refresh_git_status(app.git, app.root);
  } else {
    append_log(app, LogLevel::Error, "Commit failed:\n" + r.error());
  }
}

// Unlike commit and pull, this does not refresh the status, since a push changes neither the
// working files nor the index. Success and failure both go to the log, not to the status line.
void push(AppState& app) {
  if (!app.root) return;
  auto r = git_push(*app.root);
  if (r) append_log(app, LogLevel::Info, "Git push: " + *r);
  else append_log(app, LogLevel::Error, "Git push failed:\n" + r.error());
}

void pull(AppState& app) {
  if (!app.root) return;
  auto r = git_pull(*app.root);
  if (r) {
    append_log(app, LogLevel::Info, "Git pull: " + *r);
    // A pull can change, add and remove files, so both the git status and the cached file tree are
    // out of date after it.
    refresh_git_status(app.git, app.root);
    clear_tree_cache(app);
  } else {
    append_log(app, LogLevel::Error, "Git pull failed:\n" + r.error());
  }
}

// Sets the tab as well as the visibility, so it works from a hidden drawer and from one showing
// another tab. Running it again leaves the drawer open; it is not a toggle.
void open_drawer_tab(AppState& app, DrawerTab tab) {
  app.terminal.visible = true;
  app.drawer_tab = tab;
}

// Settings open in either case. During a download the command therefore only opens them, and
// otherwise it starts a check too.
void check_updates(AppState& app) {
  // A download under way or finished waits to be installed: a new check would drop it.
  bool busy = std::holds_alternative<UpdateDownloading>(app.updater.status) ||
              std::holds_alternative<UpdateReady>(app.updater.status);
  if (!busy) start_update_check(app.updater);
  app.settings_open = true;
}

// Replaces whatever language the document had. A document without a path is detected with an empty
// path and its text.
void autodetect_syntax(AppState& app) {
  Document& doc = app.active();
  doc.language = detect_language(doc.path.value_or(std::filesystem::path()), doc.text);
}

// Built once, on the first call. The keys are views of string literals, which live as long as the
// program, so a key made from a temporary string must not be added. An action is a plain function
// pointer: a lambda fits only while it captures nothing, and what it needs must come from
// AppState.
const std::unordered_map<std::string_view, Action>& actions() {
  static const std::unordered_map<std::string_view, Action> table = {
      {"file.new", new_document},
      {"file.open", open_file_dialog},
      {"file.open_folder", open_folder_with_picker},
      {"file.save", [](AppState& app) { (void)save_document(app, app.active_document, false); }},
      {"file.save_as", [](AppState& app) { (void)save_document(app, app.active_document, true); }},
      {"file.close_tab", close_active_tab},
      {"file.close_other_tabs", [](AppState& app) { close_other_documents(app, app.active_document); }},
      {"file.reveal_finder", reveal_active},
      {"file.copy_path", copy_active_path},
      {"find.quick_open", open_quick_open},
      {"find.in_file", show_find_bar},
      {"find.in_project", [](AppState& app) { app.project_search.open = true; }},
      {"navigate.goto_line", open_goto_line},
      {"edit.toggle_comment",
       [](AppState& app) { run_line_command(app, LineCommand::ToggleComment, EditPath::Command); }},
      {"edit.duplicate_line", [](AppState& app) { run_line_command(app, LineCommand::Duplicate, EditPath::Command); }},
      {"edit.move_line_up", [](AppState& app) { run_line_command(app, LineCommand::MoveUp, EditPath::Command); }},
      {"edit.move_line_down", [](AppState& app) { run_line_command(app, LineCommand::MoveDown, EditPath::Command); }},
      {"edit.indent", [](AppState& app) { run_line_command(app, LineCommand::Indent, EditPath::Command); }},
      {"edit.outdent", [](AppState& app) { run_line_command(app, LineCommand::Outdent, EditPath::Command); }},
      {"view.toggle_sidebar", [](AppState& app) { app.sidebar_visible = !app.sidebar_visible; }},
      {"view.toggle_split", toggle_split_view},
      {"view.toggle_terminal", toggle_terminal_drawer},
      {"view.open_logs", [](AppState& app) { open_drawer_tab(app, DrawerTab::Logs); }},
      {"view.open_errors", [](AppState& app) { open_drawer_tab(app, DrawerTab::Errors); }},
      {"terminal.clear",
       [](AppState& app) {
         // Clearing is left to the program in the terminal: a control byte is written to its
         // session, and the app's own state is not touched. Without a session nothing happens.
         if (app.terminal.session) terminal_write(*app.terminal.session, "\x0C");
       }},
      {"view.toggle_word_wrap", [](AppState& app) { flip_setting(app, &Settings::word_wrap); }},
      {"view.toggle_line_numbers", [](AppState& app) { flip_setting(app, &Settings::show_line_numbers); }},
      {"view.toggle_folding", [](AppState& app) { flip_setting(app, &Settings::code_folding); }},
      {"editor.fold", fold_at_cursor},
      {"editor.unfold", unfold_at_cursor},
      {"editor.fold_all", fold_all},
      {"editor.unfold_all", unfold_all},
      {"git.open_panel", show_git_panel},
      {"git.switch_branch", open_branch_switcher},
      {"git.stage_all", stage_all},
      {"git.unstage_all", unstage_all},
      {"git.commit", commit_staged},
      {"git.push", push},
      {"git.pull", pull},
      {"theme.onedark", [](AppState& app) { set_theme(app, Theme::OneDark); }},
      {"theme.onelight", [](AppState& app) { set_theme(app, Theme::OneLight); }},
      {"theme.githubdark", [](AppState& app) { set_theme(app, Theme::GitHubDark); }},
      {"theme.monokai", [](AppState& app) { set_theme(app, Theme::Monokai); }},
      {"syntax.autodetect", autodetect_syntax},
      {"preferences.open", [](AppState& app) { app.settings_open = true; }},
      {"app.check_updates", check_updates},
      {"help.about", [](AppState& app) { app.about_open = true; }},
  };
  return table;
}

}  // namespace

// An id with no action is ignored without a message. Whether the command is enabled is not asked
// here; the palette asks before it reports a pick, and any other caller has to do so itself.
void run_command(AppState& app, std::string_view id) {
  auto it = actions().find(id);
  if (it != actions().end()) it->second(app);
}

// Looks in the same map as run_command, so true means that run_command will call something for
// this id. It can be used to check that the rows of the command table have their actions.
bool command_has_action(std::string_view id) { return actions().count(id) != 0; }

}  // namespace tarn
