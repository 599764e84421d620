/*
 * Pins the contents of the real command table, which the tests only read. One pass checks that ids
 * are distinct and lead back to their own row and to an action, a second tallies shortcuts,
 * ellipses and categories, and a third compares chosen rows field by field at fixed positions.
 * Adding, removing or moving a command therefore usually means updating several of these
 * expectations together.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "commands/command.h"
#include "commands/run_command.h"
#include "core/utf8.h"

namespace tarn {
namespace {

TEST(CommandTable, HasFortySevenDistinctIdsEachWithAnAction) {
  const auto& table = command_table();
  std::set<std::string_view> ids;
  for (const auto& c : table) {
    ids.insert(c.id);
    EXPECT_TRUE(command_has_action(c.id)) << c.id;
    // Compares addresses, so the lookup must return the table's own row. If two rows shared an id,
    // one of them would fail here.
    EXPECT_EQ(find_command(c.id), &c);
  }
  // The set drops repeats: 48 rows with one id used twice would still give 47. The address check
  // in the loop covers that case.
  EXPECT_EQ(ids.size(), 47u);
  EXPECT_EQ(find_command("file.nothing"), nullptr);
}

TEST(CommandTable, CountsOfShortcutsCategoriesAndEllipses) {
  size_t with_shortcut = 0, ellipses = 0;
  std::map<std::string_view, int> categories;
  for (const auto& c : command_table()) {
    with_shortcut += c.shortcut.has_value();
    // Looks for the single character U+2026; three full stops would not count.
    ellipses += c.label.ends_with("\u2026");
    ++categories[c.category];
    // Counts characters and not bytes: the four-byte U+1F4C4 passes, while a symbol followed by a
    // variation selector would count as two.
    EXPECT_EQ(utf8_length(c.icon), 1u) << c.id;
  }
  EXPECT_EQ(with_shortcut, 26u);
  EXPECT_EQ(ellipses, 9u);
  // The counts add up to 47, the whole table. Comparing complete maps also catches a misspelt
  // category, which would appear as an extra key.
  std::map<std::string_view, int> expected = {{"File", 9}, {"Edit", 10}, {"View", 8}, {"Git", 7},
                                              {"Theme", 4}, {"Navigate", 2}, {"Find", 2}, {"Help", 2},
                                              {"Terminal", 1}, {"Syntax", 1}, {"Preferences", 1}};
  EXPECT_EQ(categories, expected);
}

TEST(CommandTable, RowsAreExact) {
  struct Row {
    // Zero-based position in the table. A row inserted earlier shifts each later index by one.
    size_t index;
    const char* id;
    const char* label;
    const char* category;
    const char* icon;
    std::optional<std::string_view> shortcut;
  };
  // A category cannot be read off the id's prefix: "find.quick_open" is under Navigate and
  // "editor.fold_all" under Edit.
  const Row rows[] = {
      {0, "file.new", "New File / Tab", "File", "\U0001F4C4", "\u2318N"},
      {5, "file.close_tab", "Close Tab", "File", "\u00D7", "\u2318W"},
      {9, "find.quick_open", "Quick Open File\u2026", "Navigate", "\U0001F3AF", "\u2318P"},
      {12, "navigate.goto_line", "Go to Line\u2026", "Navigate", "\U0001F4CD", "Ctrl+G"},
      {15, "edit.move_line_up", "Move Line Up", "Edit", "\u2B06", "\u2325\u2191"},
      {18, "edit.outdent", "Outdent Line / Selection", "Edit", "\u21E4", "\u21E7Tab"},
      {20, "view.toggle_split", "Toggle Split View (Side-by-Side)", "View", "\u25EB", std::nullopt},
      {21, "view.toggle_terminal", "Toggle Terminal & Console Drawer", "View", "\U0001F4BB", "\u2303`"},
      {27, "view.toggle_folding", "Toggle Code Folding Gutter", "View", "\U0001FA9A", std::nullopt},
      {30, "editor.fold_all", "Fold All Blocks", "Edit", "\u23E9", "\u2318\u2325\u21E7["},
      {33, "git.switch_branch", "Switch / Checkout Branch\u2026", "Git", "\uE0A0", "\u2318\u21E7B"},
      {36, "git.commit", "Commit Staged Changes", "Git", "\u2713", "\u2318Enter"},
      {43, "syntax.autodetect", "Syntax: Auto-detect", "Syntax", "\u26A1", std::nullopt},
      {44, "preferences.open", "Open Settings & Preferences\u2026", "Preferences", "\u2699", "\u2318,"},
      {45, "app.check_updates", "Check for Updates\u2026", "Help", "\U0001F504", std::nullopt},
      {46, "help.about", "About Tarn\u2026", "Help", "\u2139", std::nullopt},
  };
  const auto& table = command_table();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    const Command& c = table[r.index];
    EXPECT_EQ(c.id, r.id);
    EXPECT_EQ(c.label, r.label);
    EXPECT_EQ(c.category, r.category);
    EXPECT_EQ(c.icon, r.icon);
    EXPECT_EQ(c.shortcut, r.shortcut);
  }
}

}  // namespace
}  // namespace tarn
