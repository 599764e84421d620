// Chord texts under both key maps, and the keys a row shows (its own, or another row's).
#include "commands/command.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

constexpr Mods CMD{.cmd = true};
constexpr Mods CTRL{.ctrl = true};

TEST(ChordText, BothKeyMaps) {
  struct Case {
    Binding binding;
    const char* mac;
    const char* linux_text;
  };
  // Modifiers have a fixed order in the text: Command, Option, Shift on macOS and Ctrl, Alt, Shift
  // on Linux, with ⌃ ahead of ⌘ when both are set. The `true` after a chord makes macOS spell it
  // in words, so Control with G gives "Ctrl+G" there instead of "⌃G".
  const Case cases[] = {
      {{{Key::P, {.cmd = true, .shift = true}}}, "\u2318\u21E7P", "Ctrl+Shift+P"},
      {{{Key::ArrowUp, {.alt = true}}}, "\u2325\u2191", "Alt+\u2191"},
      {{{Key::Backtick, CTRL}}, "\u2303`", "Ctrl+`"},
      {{{Key::OpenBracket, {.cmd = true, .alt = true, .shift = true}}}, "\u2318\u2325\u21E7[", "Ctrl+Alt+Shift+["},
      {{{Key::Backslash, {.cmd = true, .alt = true}}}, "\u2318\u2325\\", "Ctrl+Alt+\\"},
      // One Ctrl key is both ⌘ and ⌃ on Linux: written once.
      {{{Key::F, {.cmd = true, .ctrl = true}}}, "\u2303\u2318F", "Ctrl+F"},
      {{{Key::G, CTRL}, true}, "Ctrl+G", "Ctrl+G"},
      {{{Key::M, {.ctrl = true, .shift = true}}, true}, "Ctrl+Shift+M", "Ctrl+Shift+M"},
      {{{Key::Tab, {}}}, "Tab", "Tab"},
      {{{Key::Tab, {.shift = true}}}, "\u21E7Tab", "Shift+Tab"},
      {{{Key::Enter, CMD}}, "\u2318Enter", "Ctrl+Enter"},
      {{{Key::Comma, CMD}}, "\u2318,", "Ctrl+,"},
      {{{Key::Slash, CMD}}, "\u2318/", "Ctrl+/"},
      {{{Key::F3, {}}}, "F3", "F3"},
      {{{Key::F12, {.shift = true}}}, "\u21E7F12", "Shift+F12"},
      {{{Key::Num7, CMD}}, "\u23187", "Ctrl+7"},
  };
  for (const Case& c : cases) {
    // A failure prints the other map's text, which tells the cases apart.
    EXPECT_EQ(chord_text(c.binding, KeyMapKind::MacOS), c.mac) << c.linux_text;
    EXPECT_EQ(chord_text(c.binding, KeyMapKind::Linux), c.linux_text) << c.mac;
  }
}

TEST(CommandKeysText, OwnBorrowedUnlistedAndNone) {
  std::vector<Command> rows(4);
  rows[0].id = "a.open";
  rows[0].mac_keys = {Binding{{Key::O, CMD}}};
  // Two keys on Linux, of which only the first is shown.
  rows[0].linux_keys = {Binding{{Key::O, CMD}}, Binding{{Key::F3, {}}}};
  rows[1].id = "a.toggle";
  // Has no keys of its own and shows those of the row named here, in the palette too.
  rows[1].keys_of = "a.open";
  rows[2].id = "a.hidden_keys";
  // The last `false` keeps the chord out of the palette; the one before it leaves the macOS text
  // in symbols.
  rows[2].mac_keys = rows[2].linux_keys = {Binding{{Key::Backslash, CMD}, false, false}};
  rows[3].id = "a.none";
  // Names an id that none of these rows has, which must give no text rather than an error.
  rows[3].keys_of = "a.missing";

  EXPECT_EQ(command_keys_text(rows, rows[0], KeyMapKind::MacOS), "\u2318O");
  EXPECT_EQ(command_keys_text(rows, rows[0], KeyMapKind::Linux), "Ctrl+O");  // the first one
  EXPECT_EQ(command_keys_text(rows, rows[1], KeyMapKind::Linux), "Ctrl+O");
  EXPECT_EQ(palette_keys_text(rows, rows[1], KeyMapKind::MacOS), "\u2318O");
  // Shown beside buttons, left out of the palette.
  EXPECT_EQ(command_keys_text(rows, rows[2], KeyMapKind::MacOS), "\u2318\\");
  EXPECT_EQ(palette_keys_text(rows, rows[2], KeyMapKind::MacOS), std::nullopt);
  EXPECT_EQ(command_keys_text(rows, rows[3], KeyMapKind::MacOS), std::nullopt);
  // This overload searches the rows it is given, not the application's table. Ids must match
  // whole: "a" begins all four and still finds nothing.
  EXPECT_EQ(find_command(rows, "a.toggle"), &rows[1]);
  EXPECT_EQ(find_command(rows, "a"), nullptr);
}

}  // namespace
}  // namespace tarn
