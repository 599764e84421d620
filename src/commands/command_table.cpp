// The 47 commands, in the order the palette lists them for an empty query (and the tie-break
// order for equal scores). Shortcut texts keep the macOS symbols; the palette formats them for
// the key map when it draws them.
#include "commands/command.h"

namespace tarn {

namespace {
// Stands for "no shortcut text" in the rows below. It gives an empty optional, not an empty
// string, so a reader of the row tests the optional before using the text.
constexpr std::nullopt_t none = std::nullopt;
}  // namespace

// The array is a local static: built once, on the first call, even if several threads call
// together, and kept until the program ends. Callers get a reference and not a copy, so a pointer
// to a row stays valid; find_command relies on this when it returns one.
const std::array<Command, COMMAND_COUNT>& command_table() {
  // Each row gives id, label, category, icon and shortcut text by position, so two swapped strings
  // still compile and only show up as wrong text. The id is also the key of the action table in
  // run_command.cpp: an id changed only here finds no action there, and picking the row does
  // nothing. A new row needs COMMAND_COUNT raised with it, because surplus rows do not compile.
  static const std::array<Command, COMMAND_COUNT> table{{
      {"file.new", "New File / Tab", "File", "📄", "⌘N"},
      {"file.open", "Open File…", "File", "📂", "⌘O"},
      {"file.open_folder", "Open Folder…", "File", "📁", "⌘⇧O"},
      {"file.save", "Save File", "File", "💾", "⌘S"},
      {"file.save_as", "Save File As…", "File", "💾", "⌘⇧S"},
      {"file.close_tab", "Close Tab", "File", "×", "⌘W"},
      {"file.close_other_tabs", "Close Other Tabs", "File", "×", none},
      {"file.reveal_finder", "Reveal Active File in Finder", "File", "🔍", none},
      {"file.copy_path", "Copy Full Path", "File", "📋", none},
      {"find.quick_open", "Quick Open File…", "Navigate", "🎯", "⌘P"},
      {"find.in_file", "Find & Replace in File", "Find", "🔍", "⌘F"},
      {"find.in_project", "Search in Project Files", "Find", "🔎", "⌘⇧F"},
      {"navigate.goto_line", "Go to Line…", "Navigate", "📍", "Ctrl+G"},
      {"edit.toggle_comment", "Toggle Line Comment", "Edit", "💬", "⌘/"},
      {"edit.duplicate_line", "Duplicate Line", "Edit", "📑", "⌘⇧D"},
      {"edit.move_line_up", "Move Line Up", "Edit", "⬆", "⌥↑"},
      {"edit.move_line_down", "Move Line Down", "Edit", "⬇", "⌥↓"},
      {"edit.indent", "Indent Line / Selection", "Edit", "⇥", "Tab"},
      {"edit.outdent", "Outdent Line / Selection", "Edit", "⇤", "⇧Tab"},
      {"view.toggle_sidebar", "Toggle File Tree Sidebar", "View", "◧", "⌘B"},
      {"view.toggle_split", "Toggle Split View (Side-by-Side)", "View", "◫", none},
      {"view.toggle_terminal", "Toggle Terminal & Console Drawer", "View", "💻", "⌃`"},
      {"view.open_logs", "Show Logs & Output", "View", "📋", none},
      {"view.open_errors", "Show Problems & Errors", "View", "⚠", none},
      {"terminal.clear", "Clear Terminal Output", "Terminal", "🧹", none},
      {"view.toggle_word_wrap", "Toggle Word Wrap", "View", "↩", none},
      {"view.toggle_line_numbers", "Toggle Line Numbers", "View", "#", none},
      {"view.toggle_folding", "Toggle Code Folding Gutter", "View", "🪚", none},
      {"editor.fold", "Fold Block at Cursor", "Edit", "▶", "⌘⌥["},
      {"editor.unfold", "Unfold Block at Cursor", "Edit", "▼", "⌘⌥]"},
      {"editor.fold_all", "Fold All Blocks", "Edit", "⏩", "⌘⌥⇧["},
      {"editor.unfold_all", "Unfold All Blocks", "Edit", "⏪", "⌘⌥⇧]"},
      {"git.open_panel", "Show Git / Source Control", "Git", "🌿", "⌘⇧G"},
      // The branch mark is a private-use character; the interface font draws it.
      {"git.switch_branch", "Switch / Checkout Branch…", "Git", "\uE0A0", "⌘⇧B"},
      {"git.stage_all", "Stage All Changes", "Git", "➕", none},
      {"git.unstage_all", "Unstage All Changes", "Git", "➖", none},
      {"git.commit", "Commit Staged Changes", "Git", "✓", "⌘Enter"},
      {"git.push", "Push Commits to Remote", "Git", "⬆", none},
      {"git.pull", "Pull Latest Changes from Remote", "Git", "⬇", none},
      {"theme.onedark", "Theme: One Dark", "Theme", "🎨", none},
      {"theme.onelight", "Theme: One Light", "Theme", "🎨", none},
      {"theme.githubdark", "Theme: GitHub Dark", "Theme", "🎨", none},
      {"theme.monokai", "Theme: Monokai", "Theme", "🎨", none},
      {"syntax.autodetect", "Syntax: Auto-detect", "Syntax", "⚡", none},
      {"preferences.open", "Open Settings & Preferences…", "Preferences", "⚙", "⌘,"},
      {"app.check_updates", "Check for Updates…", "Help", "🔄", none},
      {"help.about", "About Tarn…", "Help", "ℹ", none},
  }};
  return table;
}

// Scans the table from the top and compares whole ids, case included. "file.save" is found at the
// fourth row and is not confused with "file.save_as" just after it. Were an id listed twice, the
// first row would win.
const Command* find_command(std::string_view id) {
  for (const auto& c : command_table())
    if (c.id == id) return &c;
  // An unknown id gives null, so the caller must test the result before using it.
  return nullptr;
}

}  // namespace tarn
