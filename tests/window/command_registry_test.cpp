// The command registry: the palette's 47 rows as they read, every key of every row reaching
// that row's action through the shortcut path, the editor rows' keys doing the row's job, and
// every chord text the interface shows coming from a row.
#include "window/command_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "commands/command_keys.h"
#include "core/utf8.h"
#include "editor/editor_keys.h"
#include "support/command_fixture.h"
#include "window/frame_logic.h"
#include "window/editor_actions.h"
#include "window/run_command.h"
#include "window/shortcuts.h"
#include "window/toolbar_actions.h"
#include "window/fold_commands.h"

namespace tarn::test {
namespace {

TEST(CommandRegistry, FortySevenListedRowsFirstThenTheUnlisted) {
  const CommandRows rows = command_registry();
  std::set<std::string_view> ids;
  size_t listed = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Command& c = rows[i];
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id";
    EXPECT_NE(c.run, nullptr);
    EXPECT_EQ(&registry_row(c.id), &c);
    EXPECT_EQ(c.listed, i < 47);
    listed += c.listed;
    if (!c.not_after.empty()) {
      EXPECT_NE(find_command(rows, c.not_after), nullptr);
    }
    // A row borrows keys only from a row that has some, and then has none of its own.
    if (!c.keys_of.empty()) {
      EXPECT_TRUE(c.mac_keys.empty() && c.linux_keys.empty());
      EXPECT_TRUE(command_keys_text(rows, c, KeyMapKind::MacOS));
    }
  }
  EXPECT_EQ(listed, 47u);
  EXPECT_EQ(find_command(rows, "file.nothing"), nullptr);
}

TEST(CommandRegistry, CountsOfShortcutsCategoriesAndEllipses) {
  size_t with_keys_text = 0, ellipses = 0;
  std::map<std::string_view, int> categories;
  for (const Command& c : command_registry()) {
    if (!c.listed) continue;
    with_keys_text += palette_keys_text(command_registry(), c, KeyMapKind::MacOS).has_value();
    ellipses += c.label.ends_with("\u2026");
    ++categories[c.category];
    EXPECT_EQ(utf8_length(c.icon), 1u) << c.id;
  }
  EXPECT_EQ(with_keys_text, 26u);
  EXPECT_EQ(ellipses, 9u);
  std::map<std::string_view, int> expected = {{"File", 9}, {"Edit", 10}, {"View", 8}, {"Git", 7},
                                              {"Theme", 4}, {"Navigate", 2}, {"Find", 2}, {"Help", 2},
                                              {"Terminal", 1}, {"Syntax", 1}, {"Preferences", 1}};
  EXPECT_EQ(categories, expected);
}

TEST(CommandRegistry, PaletteRowsAreExact) {
  struct Row {
    size_t index;
    const char* id;
    const char* label;
    const char* category;
    const char* icon;
    std::optional<std::string> mac;
    std::optional<std::string> linux_text;
  };
  const Row rows[] = {
      {0, "file.new", "New File / Tab", "File", "\U0001F4C4", "\u2318N", "Ctrl+N"},
      {5, "file.close_tab", "Close Tab", "File", "\u00D7", "\u2318W", "Ctrl+W"},
      {8, "file.copy_path", "Copy Full Path", "File", "\U0001F4CB", std::nullopt, std::nullopt},
      {9, "find.quick_open", "Quick Open File\u2026", "Navigate", "\U0001F3AF", "\u2318P", "Ctrl+P"},
      {12, "navigate.goto_line", "Go to Line\u2026", "Navigate", "\U0001F4CD", "Ctrl+G", "Ctrl+G"},
      {13, "edit.toggle_comment", "Toggle Line Comment", "Edit", "\U0001F4AC", "\u2318/", "Ctrl+/"},
      {15, "edit.move_line_up", "Move Line Up", "Edit", "\u2B06", "\u2325\u2191", "Alt+\u2191"},
      {17, "edit.indent", "Indent Line / Selection", "Edit", "\u21E5", "Tab", "Tab"},
      {18, "edit.outdent", "Outdent Line / Selection", "Edit", "\u21E4", "\u21E7Tab", "Shift+Tab"},
      {19, "view.toggle_sidebar", "Toggle File Tree Sidebar", "View", "\u25E7", "\u2318B", "Ctrl+B"},
      // ⌘⌥\ works, but the palette shows no keys for split view.
      {20, "view.toggle_split", "Toggle Split View (Side-by-Side)", "View", "\u25EB", std::nullopt, std::nullopt},
      {21, "view.toggle_terminal", "Toggle Terminal & Console Drawer", "View", "\U0001F4BB", "\u2303`", "Ctrl+`"},
      {27, "view.toggle_folding", "Toggle Code Folding Gutter", "View", "\U0001FA9A", std::nullopt, std::nullopt},
      {30, "editor.fold_all", "Fold All Blocks", "Edit", "\u23E9", "\u2318\u2325\u21E7[", "Ctrl+Alt+Shift+["},
      {33, "git.switch_branch", "Switch / Checkout Branch\u2026", "Git", "\uE0A0", "\u2318\u21E7B", "Ctrl+Shift+B"},
      {36, "git.commit", "Commit Staged Changes", "Git", "\u2713", "\u2318Enter", "Ctrl+Enter"},
      {43, "syntax.autodetect", "Syntax: Auto-detect", "Syntax", "\u26A1", std::nullopt, std::nullopt},
      {44, "preferences.open", "Open Settings & Preferences\u2026", "Preferences", "\u2699", "\u2318,", "Ctrl+,"},
      {45, "app.check_updates", "Check for Updates\u2026", "Help", "\U0001F504", std::nullopt, std::nullopt},
      {46, "help.about", "About Tarn\u2026", "Help", "\u2139", std::nullopt, std::nullopt},
  };
  const CommandRows table = command_registry();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    const Command& c = table[r.index];
    EXPECT_EQ(c.id, r.id);
    EXPECT_EQ(c.label, r.label);
    EXPECT_EQ(c.category, r.category);
    EXPECT_EQ(c.icon, r.icon);
    EXPECT_EQ(palette_keys_text(table, c, KeyMapKind::MacOS), r.mac);
    EXPECT_EQ(palette_keys_text(table, c, KeyMapKind::Linux), r.linux_text);
  }
}

// Presses as the window host builds them: from physical keys through the key map.
InputEvent host_press(KeyMapKind map, const Chord& chord) {
  const Mods& m = chord.mods;
  PhysicalMods p;
  p.shift = m.shift;
  p.alt = m.alt;
  p.ctrl = m.ctrl || (map == KeyMapKind::Linux && m.cmd);
  p.super = map == KeyMapKind::MacOS && m.cmd;
  return press(map, chord.key, p);
}

// One recording action per row index: a function pointer cannot carry the index otherwise.
std::vector<size_t> ran;
template <size_t I>
void record(AppState&) {
  ran.push_back(I);
}
template <size_t... I>
constexpr std::array<void (*)(AppState&), sizeof...(I)> recorders(std::index_sequence<I...>) {
  return {&record<I>...};
}
constexpr auto RECORDERS = recorders(std::make_index_sequence<96>());

class CommandRegistryKeys : public CommandFixture {};

// Every global key of every row, pressed alone, is taken and runs that row and no other: no
// other row's key is checked first and steals it.
TEST_F(CommandRegistryKeys, EveryGlobalKeyRunsItsOwnRow) {
  std::vector<Command> rows(command_registry().begin(), command_registry().end());
  ASSERT_LE(rows.size(), RECORDERS.size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i].run = RECORDERS[i];
  for (KeyMapKind map : {KeyMapKind::MacOS, KeyMapKind::Linux}) {
    const std::vector<KeyCheck> order = key_check_order(rows, map);
    size_t checked = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].scope != KeyScope::Global) continue;
      // Escape hides the find bar while it is shown, else stops a PDF that is still opening.
      const bool stopping = rows[i].id == "pdf.stop_opening";
      app.find.bar_visible = !stopping;
      PdfView opening;
      opening.opening = stopping;
      app.active().kind = std::move(opening);
      for (const Binding& b : rows[i].keys(map)) {
        SCOPED_TRACE(std::string(rows[i].id) + " " + chord_text(b, map));
        FrameInput input;
        input.events.push_back(host_press(map, b.chord));
        ran.clear();
        run_command_keys(order, app, map, false, input);
        EXPECT_EQ(ran, std::vector<size_t>{i});
        EXPECT_TRUE(input.events[0].taken);
        ++checked;
      }
    }
    EXPECT_GE(checked, 30u);
  }
}

TEST_F(CommandRegistryKeys, ADisabledRowLeavesItsKeyAlone) {
  app.find.bar_visible = false;
  FrameInput input;
  input.events.push_back(host_press(app.ui.key_map, Chord{Key::Escape, {}}));
  handle_shortcuts(app, input);
  EXPECT_FALSE(input.events[0].taken);
  app.find.bar_visible = true;
  handle_shortcuts(app, input);
  EXPECT_TRUE(input.events[0].taken);
  EXPECT_FALSE(app.find.bar_visible);
}

// The editor rows' keys, offered as the editor widget holding the keyboard offers them, do what
// the row does from the palette, on the lines a selection touches.
TEST_F(CommandRegistryKeys, EveryEditorKeyDoesItsRowsJob) {
  const std::string text = "fn a() {\n  one\n  two\n}\nlast\n";
  const size_t caret = text.find("two") + 1, anchor = text.find("one") + 1;
  size_t checked = 0;
  for (KeyMapKind map : {KeyMapKind::MacOS, KeyMapKind::Linux}) {
    for (const Command& row : command_registry()) {
      if (row.scope != KeyScope::Editor) continue;
      for (const Binding& b : row.keys(map)) {
        SCOPED_TRACE(std::string(row.id) + " " + chord_text(b, map));
        app = make_test_app();
        app.ui.key_map = map;
        set_text(text, "Rust");
        select(caret, anchor);
        row.run(app);
        const std::string by_palette = doc().text;
        EXPECT_NE(by_palette, text);

        app = make_test_app();
        app.ui.key_map = map;
        set_text(text, "Rust");
        select(caret, anchor);
        InputEvent press = host_press(map, b.chord);
        EXPECT_TRUE(apply_editor_key(active_edit_target(app), press));
        EXPECT_TRUE(press.taken);
        EXPECT_EQ(doc().text, by_palette);
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 12u);
}

// The hover texts, the tab strip's and the window titles' keys are the rows' keys.
TEST_F(CommandRegistryKeys, HoverTextsCarryTheirRowsKeys) {
  struct Case {
    std::string text;
    const char* mac;
    const char* linux_text;
  };
  std::vector<Case> cases;
  auto shown = [&](KeyMapKind map) {
    app.ui.key_map = map;
    std::vector<std::string> out;
    for (ToolbarAction a : {ToolbarAction::Commands, ToolbarAction::OpenFile, ToolbarAction::OpenFolder,
                            ToolbarAction::Save, ToolbarAction::Find, ToolbarAction::Search, ToolbarAction::QuickOpen,
                            ToolbarAction::Split, ToolbarAction::Terminal, ToolbarAction::Sidebar,
                            ToolbarAction::Settings})
      out.push_back(with_keys(app, "", toolbar_command(a)));
    const TabStripHints hints = tab_strip_hints(app);
    out.push_back(hints.close_tab);
    out.push_back(hints.new_tab);
    out.push_back(with_keys(app, "Git branch (clean) \u2014 click to switch", "git.switch_branch"));
    return out;
  };
  EXPECT_EQ(shown(KeyMapKind::MacOS),
            (std::vector<std::string>{" (\u2318\u21E7P)", " (\u2318O)", " (\u2318\u21E7O)", " (\u2318S)", " (\u2318F)",
                                      " (\u2318\u21E7F)", " (\u2318P)", " (\u2318\u2325\\)", " (\u2303`)", " (\u2318B)",
                                      " (\u2318,)", "Close Tab (\u2318W)", "New Tab (\u2318N)",
                                      "Git branch (clean) \u2014 click to switch (\u2318\u21E7B)"}));
  EXPECT_EQ(shown(KeyMapKind::Linux),
            (std::vector<std::string>{" (Ctrl+Shift+P)", " (Ctrl+O)", " (Ctrl+Shift+O)", " (Ctrl+S)", " (Ctrl+F)",
                                      " (Ctrl+Shift+F)", " (Ctrl+P)", " (Ctrl+Alt+\\)", " (Ctrl+`)", " (Ctrl+B)",
                                      " (Ctrl+,)", "Close Tab (Ctrl+W)", "New Tab (Ctrl+N)",
                                      "Git branch (clean) \u2014 click to switch (Ctrl+Shift+B)"}));
}

// No chord is typed anywhere in the code as text: every one the interface shows is made from a
// row by chord_text. Looks for modifier symbols and "Ctrl+" inside string literals.
TEST(CommandRegistrySources, NoChordTextIsWrittenOutsideTheRows) {
  const std::filesystem::path src = std::filesystem::path(TARN_TEST_DATA_DIR) / ".." / "src";
  const std::regex literal(R"("(?:[^"\\]|\\.)*")");
  const std::regex chord(R"(\\u2318|\\u2303|\\u2325|\\u21E7|⌘|⌃|⌥|⇧|Ctrl\+|Alt\+|Shift\+)");
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    // chord_text itself writes the modifiers.
    if (entry.path().filename() == "command.cpp" && entry.path().parent_path().filename() == "commands") continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    size_t number = 0;
    while (std::getline(in, line)) {
      ++number;
      const size_t comment = line.find("//");
      const std::string code = line.substr(0, comment);
      for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it)
        EXPECT_FALSE(std::regex_search(it->str(), chord)) << entry.path().string() << ":" << number << ": " << line;
    }
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
}  // namespace tarn::test
