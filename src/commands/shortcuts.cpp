// The global shortcuts, checked in a fixed order over the frame's input queue; a press that a
// shortcut takes is gone for every later check and for the widgets. A chord with ⇧ or ⌥ is
// checked before the plain chord that would also match it. No ImGui here.
//
// Linux: Ctrl is both ⌘ and ⌃, so ⌃G (go to line) is met before ⌘G; F3 / ⇧F3 find next and
// previous; while the terminal has the keyboard, Ctrl with a letter and without Shift belongs
// to the shell and no shortcut takes it.
#include "commands/shortcuts.h"

#include "commands/command_actions.h"
#include "editor/editor_keys.h"
#include "document/open_path.h"
#include "document/save_close.h"
#include "folding/folding.h"
#include "git/git_ops.h"
#include "window/session.h"
#include "search/find.h"

namespace tarn {
namespace {

constexpr Mods CMD{.cmd = true};
constexpr Mods CTRL{.ctrl = true};
constexpr Mods CMD_SHIFT{.cmd = true, .shift = true};
constexpr Mods CMD_ALT{.cmd = true, .alt = true};
constexpr Mods CMD_ALT_SHIFT{.cmd = true, .alt = true, .shift = true};
constexpr Mods CTRL_SHIFT{.ctrl = true, .shift = true};
constexpr Mods SHIFT{.shift = true};
constexpr Mods NONE{};

class Matcher {
 public:
  Matcher(FrameInput& input, const AppState& app)
      : input_(input), map_(app.ui.key_map), terminal_focused_(app.terminal.focused) {}

  KeyMapKind map() const { return map_; }

  // Takes every waiting key-down that matches the chord (and `also`, when given); true when
  // any did. Presses that belong to the focused terminal are never taken.
  template <class Extra>
  bool take(Key key, Mods mods, Extra also) {
    Chord chord{key, mods};
    bool any = false;
    for (auto& e : input_.events) {
      if (e.taken || !chord_matches(chord, e) || !also(e)) continue;
      if (terminal_focused_ && reserved_for_terminal(map_, e)) continue;
      e.taken = true;
      any = true;
    }
    return any;
  }
  bool take(Key key, Mods mods) {
    return take(key, mods, [](const InputEvent&) { return true; });
  }

 private:
  FrameInput& input_;
  KeyMapKind map_;
  bool terminal_focused_;
};

void cycle_markdown_mode(AppState& app) {
  Document& doc = app.active();
  if (!doc.is_text() || doc.language != "Markdown") return;
  switch (doc.markdown_mode) {
    case MarkdownMode::Source: doc.markdown_mode = MarkdownMode::Split; break;
    case MarkdownMode::Split: doc.markdown_mode = MarkdownMode::Preview; break;
    case MarkdownMode::Preview: doc.markdown_mode = MarkdownMode::Source; break;
  }
}

void quit(AppState& app) {
  for (const auto& d : app.documents) {
    if (is_modified(d)) {
      app.pending_prompt = PromptQuit{};
      return;
    }
  }
  save_session(app);
  if (app.exit_process) app.exit_process(0);
  else exit_process_now(0);
}

}  // namespace

void handle_shortcuts(AppState& app, FrameInput& input) {
  Matcher m(input, app);
  const bool linux_keys = m.map() == KeyMapKind::Linux;

  if (m.take(Key::P, CMD_SHIFT)) open_command_palette(app);
  // On Linux Ctrl+Shift+G would also be ⌃G; it stays the git panel's (⌘⇧G), as its row says.
  if (m.take(Key::G, CTRL, [&](const InputEvent& e) { return !(linux_keys && e.mods.shift); })) open_goto_line(app);
  if (m.take(Key::Backslash, CMD_ALT)) toggle_split_view(app);
  if (m.take(Key::Backtick, CTRL) || m.take(Key::Backtick, CMD)) toggle_terminal_drawer(app);
  if (m.take(Key::P, CMD)) open_quick_open(app);
  if (m.take(Key::F, CMD_SHIFT)) app.project_search.open = true;
  if (m.take(Key::G, CMD_SHIFT)) show_git_panel(app);
  if (m.take(Key::B, CMD_SHIFT)) open_branch_switcher(app);
  if (m.take(Key::Comma, CMD)) app.settings_open = !app.settings_open;
  if (m.take(Key::S, CMD_SHIFT)) (void)save_document(app, app.active_document, true);
  if (m.take(Key::S, CMD)) (void)save_document(app, app.active_document, false);
  if (m.take(Key::O, CMD_SHIFT)) open_folder_with_picker(app);
  if (m.take(Key::O, CMD)) open_file_dialog(app);
  if (m.take(Key::N, CMD)) new_document(app);
  if (m.take(Key::W, CMD)) close_active_tab(app);
  if (m.take(Key::Q, CMD)) quit(app);
  if (m.take(Key::B, CMD) || m.take(Key::Backslash, CMD)) app.sidebar_visible = !app.sidebar_visible;
  if (m.take(Key::F, CMD)) show_find_bar(app);
  if (m.take(Key::G, CMD)) find_next(app, false);
  if (linux_keys) {
    if (m.take(Key::F3, SHIFT)) find_next(app, true);
    if (m.take(Key::F3, NONE)) find_next(app, false);
  }
  if (app.find_bar_visible && m.take(Key::Escape, NONE)) app.find_bar_visible = false;
  if (m.take(Key::M, CTRL_SHIFT)) cycle_markdown_mode(app);
  size_t n = app.documents.size();
  if (m.take(Key::Tab, CTRL_SHIFT)) app.active_document = (app.active_document + n - 1) % n;
  if (m.take(Key::Tab, CTRL)) app.active_document = (app.active_document + 1) % n;
  if (m.take(Key::OpenBracket, CMD_ALT_SHIFT)) fold_all(app);
  else if (m.take(Key::OpenBracket, CMD_ALT)) fold_at_cursor(app);
  if (m.take(Key::CloseBracket, CMD_ALT_SHIFT)) unfold_all(app);
  else if (m.take(Key::CloseBracket, CMD_ALT)) unfold_at_cursor(app);

  handle_editor_keys(app, input);
}

void handle_editor_keys(AppState& app, FrameInput& input) {
  if (!editor_keys_gate(app)) return;
  // A focused editor widget offers each of its events to apply_editor_key itself, in arrival
  // order, interleaved with its own typing; taking them here would reorder them.
  if (app.ui.focused_widget == editor_id(app)) return;
  for (auto& e : input.events)
    if (!e.taken) apply_editor_key(app, e);
}

}  // namespace tarn
