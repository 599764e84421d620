// The key map's rules: logical modifiers and the presses that belong to the shell.
#include "ui/input/key_map.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Checks how held physical keys become logical modifiers under each key map, and which presses are
// kept for the shell. The second test builds its events through logical_mods, so it leans on the
// mapping the first one pins down: on Linux, Ctrl sets both cmd and ctrl and Super sets nothing,
// while on macOS Ctrl gives ctrl and Super gives cmd.
TEST(KeyMapTest, LogicalMods) {
  PhysicalMods ctrl{.ctrl = true}, super{.super = true}, alt_shift{.alt = true, .shift = true};
  EXPECT_EQ(logical_mods(KeyMapKind::Linux, ctrl), (Mods{.cmd = true, .ctrl = true}));
  EXPECT_EQ(logical_mods(KeyMapKind::Linux, super), Mods{});
  EXPECT_EQ(logical_mods(KeyMapKind::Linux, alt_shift), (Mods{.alt = true, .shift = true}));
  EXPECT_EQ(logical_mods(KeyMapKind::MacOS, ctrl), (Mods{.ctrl = true}));
  EXPECT_EQ(logical_mods(KeyMapKind::MacOS, super), (Mods{.cmd = true}));
  EXPECT_EQ(logical_mods(KeyMapKind::MacOS, alt_shift), (Mods{.alt = true, .shift = true}));
}

TEST(KeyMapTest, ReservedForTerminal) {
  auto press = [](Key key, PhysicalMods p, KeyAction action = KeyAction::Press) {
    // The event needs both forms of the modifiers: key_event is given the logical set, so the
    // physical set it came from is added by hand.
    InputEvent e = key_event(key, logical_mods(KeyMapKind::Linux, p), action);
    e.physical = p;
    return e;
  };
  struct Case {
    InputEvent event;
    bool reserved;
    const char* what;
  };
  for (const Case& c : {
           Case{press(Key::C, {.ctrl = true}), true, "^C"},
           Case{press(Key::D, {.ctrl = true}), true, "^D"},
           Case{press(Key::R, {.ctrl = true}), true, "^R"},
           Case{press(Key::W, {.ctrl = true}, KeyAction::Repeat), true, "^W held"},
           Case{press(Key::C, {.ctrl = true, .shift = true}), false, "Ctrl+Shift+C acts on the editor"},
           Case{press(Key::Backtick, {.ctrl = true}), false, "Ctrl+` toggles the terminal"},
           Case{press(Key::Num1, {.ctrl = true}), false, "not a letter"},
           Case{press(Key::C, {}), false, "no Ctrl"},
           Case{press(Key::C, {.alt = true}), false, "Alt only"},
           Case{press(Key::C, {.ctrl = true}, KeyAction::Release), false, "a release"},
       }) {
    EXPECT_EQ(reserved_for_terminal(KeyMapKind::Linux, c.event), c.reserved) << c.what;
    // The same events must be refused under the macOS map, so the answer depends on the map passed
    // in and not on the event alone.
    EXPECT_FALSE(reserved_for_terminal(KeyMapKind::MacOS, c.event)) << c.what;
  }
}

}  // namespace
}  // namespace tarn
