// The command rows. The first 47 are the palette's, in its order; the rest are reached only by
// keys, buttons or menus (⌘Q, ⌘G, Escape, ⌃⇧M, ⌃Tab...). Keys are written with the logical
// ⌘ ⌃ ⌥ ⇧ (on Linux one Ctrl key is both ⌘ and ⌃) and mostly hold on both key maps; on Linux
// F3 / ⇧F3 find next and previous.
#include "window/command_registry.h"

#include <cstdlib>
#include <utility>

#include "commands/editor_chords.h"
#include "window/open_path.h"
#include "document/save_close.h"
#include "window/editor_actions.h"
#include "folding/folding.h"
#include "git/git_ops.h"
#include "window/find.h"
#include "terminal/terminal.h"
#include "window/app_state.h"
#include "window/command_actions.h"
#include "window/document_actions.h"
#include "window/fold_commands.h"
#include "window/git_actions.h"
#include "window/git_panel_actions.h"

namespace tarn {
namespace {

constexpr Mods NONE{};
constexpr Mods CMD{.cmd = true};
constexpr Mods CTRL{.ctrl = true};
constexpr Mods SHIFT{.shift = true};
constexpr Mods CMD_SHIFT{.cmd = true, .shift = true};
constexpr Mods CMD_ALT{.cmd = true, .alt = true};
constexpr Mods CMD_ALT_SHIFT{.cmd = true, .alt = true, .shift = true};
constexpr Mods CTRL_SHIFT{.ctrl = true, .shift = true};

Binding key(Key k, Mods m) { return Binding{Chord{k, m}}; }
Binding key(const Chord& c) { return Binding{c}; }
// Drawn "Ctrl+…" on every key map.
Binding spelled(Key k, Mods m) { return Binding{Chord{k, m}, true}; }
// Works, but the palette shows no text for it.
Binding unlisted(Key k, Mods m) { return Binding{Chord{k, m}, false, false}; }

using Action = void (*)(AppState&);

// A palette row whose keys are the same on both key maps.
Command row(std::string_view id, std::string_view label, std::string_view category, std::string_view icon,
            std::vector<Binding> keys, Action run) {
  Command c;
  c.id = id;
  c.label = label;
  c.category = category;
  c.icon = icon;
  c.mac_keys = keys;
  c.linux_keys = std::move(keys);
  c.run = run;
  return c;
}

// A line command of the editor: its keys are the editor's (taken only while it has the
// keyboard); the palette runs it over the active document's lines.
Command editor_row(std::string_view id, std::string_view label, std::string_view icon, const Chord& chord,
                   Action run) {
  Command c = row(id, label, "Edit", icon, {key(chord)}, run);
  c.scope = KeyScope::Editor;
  return c;
}

// A command the palette does not list.
Command unlisted_row(std::string_view id, std::string_view label, std::vector<Binding> keys, Action run) {
  Command c = row(id, label, "", "", std::move(keys), run);
  c.listed = false;
  return c;
}

// An unlisted command without keys, showing the keys of `keys_of`.
Command borrowing_row(std::string_view id, std::string_view label, std::string_view keys_of, Action run) {
  Command c = unlisted_row(id, label, {}, run);
  c.keys_of = keys_of;
  return c;
}

void line_command(AppState& app, LineCommand command) { run_line_command(app, command); }

std::vector<Command> build_rows() {
  std::vector<Command> rows = {
      row("file.new", "New File / Tab", "File", "📄", {key(Key::N, CMD)}, new_document),
      row("file.open", "Open File…", "File", "📂", {key(Key::O, CMD)}, open_file_dialog),
      row("file.open_folder", "Open Folder…", "File", "📁", {key(Key::O, CMD_SHIFT)}, open_folder_with_picker),
      row("file.save", "Save File", "File", "💾", {key(Key::S, CMD)},
          [](AppState& app) { (void)save_document(app, app.active().id, false); }),
      row("file.save_as", "Save File As…", "File", "💾", {key(Key::S, CMD_SHIFT)},
          [](AppState& app) { (void)save_document(app, app.active().id, true); }),
      row("file.close_tab", "Close Tab", "File", "×", {key(Key::W, CMD)}, close_active_tab),
      row("file.close_other_tabs", "Close Other Tabs", "File", "×", {},
          [](AppState& app) { close_other_documents(app, app.active().id); }),
      row("file.reveal_finder", "Reveal Active File in Finder", "File", "🔍", {}, reveal_active),
      row("file.copy_path", "Copy Full Path", "File", "📋", {},
          [](AppState& app) { copy_document_path(app, app.active().id); }),
      row("find.quick_open", "Quick Open File…", "Navigate", "🎯", {key(Key::P, CMD)}, open_quick_open),
      row("find.in_file", "Find & Replace in File", "Find", "🔍", {key(Key::F, CMD)}, show_find_bar),
      row("find.in_project", "Search in Project Files", "Find", "🔎", {key(Key::F, CMD_SHIFT)},
          [](AppState& app) { app.project_search.open = true; }),
      row("navigate.goto_line", "Go to Line…", "Navigate", "📍", {spelled(Key::G, CTRL)}, open_goto_line),
      editor_row("edit.toggle_comment", "Toggle Line Comment", "💬", TOGGLE_COMMENT_CHORD,
                 [](AppState& app) { line_command(app, LineCommand::ToggleComment); }),
      editor_row("edit.duplicate_line", "Duplicate Line", "📑", DUPLICATE_LINE_CHORD,
                 [](AppState& app) { line_command(app, LineCommand::Duplicate); }),
      editor_row("edit.move_line_up", "Move Line Up", "⬆", MOVE_LINE_UP_CHORD,
                 [](AppState& app) { line_command(app, LineCommand::MoveUp); }),
      editor_row("edit.move_line_down", "Move Line Down", "⬇", MOVE_LINE_DOWN_CHORD,
                 [](AppState& app) { line_command(app, LineCommand::MoveDown); }),
      editor_row("edit.indent", "Indent Line / Selection", "⇥", INDENT_CHORD,
                 [](AppState& app) { line_command(app, LineCommand::Indent); }),
      editor_row("edit.outdent", "Outdent Line / Selection", "⇤", OUTDENT_CHORD,
                 [](AppState& app) { line_command(app, LineCommand::Outdent); }),
      row("view.toggle_sidebar", "Toggle File Tree Sidebar", "View", "◧", {key(Key::B, CMD), key(Key::Backslash, CMD)},
          toggle_sidebar),
      row("view.toggle_split", "Toggle Split View (Side-by-Side)", "View", "◫", {unlisted(Key::Backslash, CMD_ALT)},
          toggle_split_view),
      row("view.toggle_terminal", "Toggle Terminal & Console Drawer", "View", "💻",
          {key(Key::Backtick, CTRL), key(Key::Backtick, CMD)}, toggle_terminal_drawer),
      row("view.open_logs", "Show Logs & Output", "View", "📋", {},
          [](AppState& app) { open_drawer_tab(app, DrawerTab::Logs); }),
      row("view.open_errors", "Show Problems & Errors", "View", "⚠", {},
          [](AppState& app) { open_drawer_tab(app, DrawerTab::Errors); }),
      row("terminal.clear", "Clear Terminal Output", "Terminal", "🧹", {},
          [](AppState& app) {
            if (app.terminal.session) terminal_write(*app.terminal.session, "\x0C");
          }),
      row("view.toggle_word_wrap", "Toggle Word Wrap", "View", "↩", {},
          [](AppState& app) { flip_setting(app, &Settings::word_wrap); }),
      row("view.toggle_line_numbers", "Toggle Line Numbers", "View", "#", {},
          [](AppState& app) { flip_setting(app, &Settings::show_line_numbers); }),
      row("view.toggle_folding", "Toggle Code Folding Gutter", "View", "🪚", {},
          [](AppState& app) { flip_setting(app, &Settings::code_folding); }),
      row("editor.fold", "Fold Block at Cursor", "Edit", "▶", {key(Key::OpenBracket, CMD_ALT)}, fold_at_cursor),
      row("editor.unfold", "Unfold Block at Cursor", "Edit", "▼", {key(Key::CloseBracket, CMD_ALT)}, unfold_at_cursor),
      row("editor.fold_all", "Fold All Blocks", "Edit", "⏩", {key(Key::OpenBracket, CMD_ALT_SHIFT)}, fold_all),
      row("editor.unfold_all", "Unfold All Blocks", "Edit", "⏪", {key(Key::CloseBracket, CMD_ALT_SHIFT)}, unfold_all),
      row("git.open_panel", "Show Git / Source Control", "Git", "🌿", {key(Key::G, CMD_SHIFT)}, show_git_panel),
      // The branch mark is a private-use character; the interface font draws it.
      row("git.switch_branch", "Switch / Checkout Branch…", "Git", "\uE0A0", {key(Key::B, CMD_SHIFT)},
          open_branch_switcher),
      row("git.stage_all", "Stage All Changes", "Git", "➕", {}, stage_all),
      row("git.unstage_all", "Unstage All Changes", "Git", "➖", {}, unstage_all),
      row("git.commit", "Commit Staged Changes", "Git", "✓", {key(Key::Enter, CMD)}, commit_staged),
      row("git.push", "Push Commits to Remote", "Git", "⬆", {}, push),
      row("git.pull", "Pull Latest Changes from Remote", "Git", "⬇", {}, pull),
      row("theme.onedark", "Theme: One Dark", "Theme", "🎨", {}, [](AppState& app) { set_theme(app, Theme::OneDark); }),
      row("theme.onelight", "Theme: One Light", "Theme", "🎨", {},
          [](AppState& app) { set_theme(app, Theme::OneLight); }),
      row("theme.githubdark", "Theme: GitHub Dark", "Theme", "🎨", {},
          [](AppState& app) { set_theme(app, Theme::GitHubDark); }),
      row("theme.monokai", "Theme: Monokai", "Theme", "🎨", {}, [](AppState& app) { set_theme(app, Theme::Monokai); }),
      row("syntax.autodetect", "Syntax: Auto-detect", "Syntax", "⚡", {}, autodetect_syntax),
      row("preferences.open", "Open Settings & Preferences…", "Preferences", "⚙", {},
          [](AppState& app) { app.windows.settings_open = true; }),
      row("app.check_updates", "Check for Updates…", "Help", "🔄", {}, check_updates),
      row("help.about", "About Tarn…", "Help", "ℹ", {}, [](AppState& app) { app.windows.about_open = true; }),

      // Reached by keys, buttons and menus only.
      unlisted_row("app.command_palette", "Command Palette", {key(Key::P, CMD_SHIFT)}, open_command_palette),
      unlisted_row("app.quit", "Quit Tarn", {key(Key::Q, CMD)}, [](AppState& app) { (void)quit_or_ask(app); }),
      unlisted_row("find.next", "Find Next", {key(Key::G, CMD)}, [](AppState& app) { find_next(app, false); }),
      unlisted_row("find.previous", "Find Previous", {}, [](AppState& app) { find_next(app, true); }),
      unlisted_row("find.hide_bar", "Hide Find Bar", {key(Key::Escape, NONE)},
                   [](AppState& app) { app.find.bar_visible = false; }),
      // A PDF that takes long to open (a huge or damaged file) can be given up on.
      unlisted_row("pdf.stop_opening", "Stop Opening PDF", {key(Key::Escape, NONE)}, close_active_tab),
      unlisted_row("view.cycle_markdown", "Cycle Markdown View", {spelled(Key::M, CTRL_SHIFT)}, cycle_markdown_mode),
      unlisted_row("tabs.next", "Next Tab", {key(Key::Tab, CTRL)}, activate_next_document),
      unlisted_row("tabs.previous", "Previous Tab", {key(Key::Tab, CTRL_SHIFT)}, activate_previous_document),
      // ⌘, opens and closes the settings; the palette's row only opens them.
      unlisted_row("preferences.toggle", "Preferences & Themes", {key(Key::Comma, CMD)},
                   [](AppState& app) { app.windows.settings_open = !app.windows.settings_open; }),
      // The toolbar's save button: the same save, offered while there is something to save.
      borrowing_row("file.save_changes", "Save File", "file.save",
                    [](AppState& app) { (void)save_document(app, app.active().id, false); }),
      // The toolbar's find and search buttons also close what they open.
      borrowing_row("find.toggle_bar", "Find & Replace in File", "find.in_file", toggle_find_bar),
      borrowing_row("find.toggle_project_search", "Search across all files", "find.in_project",
                    [](AppState& app) { app.project_search.open = !app.project_search.open; }),
  };
  auto& self = rows;
  auto at = [&](std::string_view id) -> Command& {
    for (Command& c : self)
      if (c.id == id) return c;
    std::abort();
  };
  at("preferences.open").keys_of = "preferences.toggle";
  at("editor.fold").not_after = "editor.fold_all";
  at("editor.unfold").not_after = "editor.unfold_all";
  at("find.hide_bar").enabled = [](const AppState& app) { return app.find.bar_visible; };
  at("pdf.stop_opening").enabled = [](const AppState& app) {
    const auto* pdf = app.documents.empty() ? nullptr : std::get_if<PdfView>(&app.active().kind);
    return pdf && pdf->opening;
  };
  at("file.save_changes").enabled = [](const AppState& app) {
    if (app.documents.empty()) return false;
    const Document& doc = app.active();
    return !doc.path || is_modified(doc);
  };
  // The git panel's commit box answers these keys itself while it holds the keyboard: the
  // press is left to it, so one press commits once.
  at("git.commit").enabled = [](const AppState& app) { return !commit_box_has_keys(app); };
  // On Linux Ctrl+G is go to line (⌃G, checked before ⌘G): F3 and ⇧F3 find next and previous.
  at("find.next").linux_keys = {key(Key::F3, NONE)};
  at("find.previous").linux_keys = {key(Key::F3, SHIFT)};
  return rows;
}

}  // namespace

CommandRows command_registry() {
  static const std::vector<Command> rows = build_rows();
  return rows;
}

const Command& registry_row(std::string_view id) {
  const Command* c = find_command(command_registry(), id);
  if (!c) std::abort();  // the code names only ids of the table
  return *c;
}

std::string with_keys(const AppState& app, std::string_view text, std::string_view id) {
  auto keys = command_keys_text(command_registry(), registry_row(id), app.ui.key_map);
  if (!keys) return std::string(text);
  return std::string(text) + " (" + *keys + ")";
}

}  // namespace tarn
