// Key matching over rows: the order of checks, a row running once, rows that are not checked
// after another, disabled rows and the terminal's own keys.
#include "commands/command_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "ui/input/key_map.h"

namespace tarn::test {
namespace {

// The rows here record what ran instead of touching the app.
struct Record {
  // Each row's lambda appends its name and a space, so one string shows which rows ran, in what
  // order and how often. It lives at namespace scope because `run` is a plain function pointer and
  // its lambdas cannot capture.
  std::string ran;
  // Read by the palette row's `enabled` predicate in the last test, which switches it between
  // calls.
  bool enabled = true;
} record;

constexpr Mods CMD{.cmd = true};
constexpr Mods CTRL{.ctrl = true};
constexpr Mods CMD_SHIFT{.cmd = true, .shift = true};

// Gives both key maps the same bindings, so a test picks the map only through the `KeyMapKind` it
// passes on. Scope, `not_after` and `enabled` keep their defaults until a test sets them.
Command row(std::string_view id, std::vector<Binding> keys, void (*run)(AppState&)) {
  Command c;
  c.id = id;
  c.mac_keys = keys;
  c.linux_keys = keys;
  c.run = run;
  return c;
}

// Starts from the modifiers physically held and derives the logical ones through the Linux map.
// That is how a single Ctrl press can match both a `CMD` and a `CTRL` row; the held keys stay in
// `physical` beside them.
InputEvent linux_press(Key key, PhysicalMods p) {
  InputEvent e = key_event(key, logical_mods(KeyMapKind::Linux, p));
  e.physical = p;
  return e;
}

TEST(CommandKeys, FullerChordsAndControlAreCheckedFirst) {
  std::vector<Command> rows = {
      row("plain", {Binding{{Key::S, CMD}}}, [](AppState&) { record.ran += "plain "; }),
      row("shifted", {Binding{{Key::S, CMD_SHIFT}}}, [](AppState&) { record.ran += "shifted "; }),
      row("cmd_g", {Binding{{Key::G, CMD}}}, [](AppState&) { record.ran += "cmd_g "; }),
      row("ctrl_g", {Binding{{Key::G, CTRL}}}, [](AppState&) { record.ran += "ctrl_g "; }),
      row("editor", {Binding{{Key::Tab, {}}}}, [](AppState&) { record.ran += "editor "; }),
  };
  rows[4].scope = KeyScope::Editor;
  const auto order = key_check_order(rows, KeyMapKind::Linux);
  ASSERT_EQ(order.size(), 4u);  // the editor's keys are not global
  // Table order would put "plain" first. Two modifiers beat one, and among the single-modifier
  // rows Control goes ahead of Command.
  EXPECT_EQ(order[0].row->id, "shifted");
  EXPECT_EQ(order[1].row->id, "ctrl_g");

  AppState app = make_test_app();
  // The record is shared by all tests in the process, so text from an earlier test would otherwise
  // stay in front.
  record = Record{};
  FrameInput input;
  input.events = {linux_press(Key::S, {.ctrl = true, .shift = true}), linux_press(Key::G, {.ctrl = true})};
  run_command_keys(order, app, KeyMapKind::Linux, false, input);
  // Ctrl+Shift+S is ⌘S too, and Ctrl+G is ⌘G too: the fuller chord takes each first.
  EXPECT_EQ(record.ran, "shifted ctrl_g ");
}

TEST(CommandKeys, ARowRunsOnceAndNotAfterTheRowItYieldsTo) {
  std::vector<Command> rows = {
      row("terminal", {Binding{{Key::Backtick, CTRL}}, Binding{{Key::Backtick, CMD}}},
          [](AppState&) { record.ran += "terminal "; }),
      row("fold_all", {Binding{{Key::OpenBracket, CMD_SHIFT}}}, [](AppState&) { record.ran += "fold_all "; }),
      row("fold", {Binding{{Key::OpenBracket, CMD}}}, [](AppState&) { record.ran += "fold "; }),
  };
  // "fold" is now skipped in a call where "fold_all" has already run.
  rows[2].not_after = "fold_all";
  const auto order = key_check_order(rows, KeyMapKind::MacOS);
  AppState app = make_test_app();
  record = Record{};
  FrameInput input;
  // All four presses arrive in one frame. The Backtick events come first, yet "fold_all" runs
  // first, because the check order decides and not the event order.
  input.events = {key_event(Key::Backtick, CTRL), key_event(Key::Backtick, CMD),
                  key_event(Key::OpenBracket, CMD_SHIFT), key_event(Key::OpenBracket, CMD)};
  run_command_keys(order, app, KeyMapKind::MacOS, false, input);
  EXPECT_EQ(record.ran, "fold_all terminal ");
  EXPECT_TRUE(input.events[0].taken);
  EXPECT_FALSE(input.events[1].taken) << "the second key of a row that ran is not checked";
  EXPECT_TRUE(input.events[2].taken);
  EXPECT_FALSE(input.events[3].taken) << "not checked after the row it yields to";

  // Alone, each fires.
  record.ran.clear();
  // Neither limit outlasts a call: the terminal row now answers to its second key, and "fold" runs
  // because "fold_all" did not.
  input.events = {key_event(Key::Backtick, CMD), key_event(Key::OpenBracket, CMD)};
  run_command_keys(order, app, KeyMapKind::MacOS, false, input);
  EXPECT_EQ(record.ran, "terminal fold ");
}

TEST(CommandKeys, DisabledRowsAndTheTerminalsKeysAreLeftAlone) {
  std::vector<Command> rows = {
      row("close", {Binding{{Key::W, CMD}}}, [](AppState&) { record.ran += "close "; }),
      row("palette", {Binding{{Key::P, CMD_SHIFT}}}, [](AppState&) { record.ran += "palette "; }),
  };
  rows[1].enabled = [](const AppState&) { return record.enabled; };
  // The order is built once, before the flag changes, and serves all three calls below. The
  // predicate therefore has to be asked at run time.
  const auto order = key_check_order(rows, KeyMapKind::Linux);
  AppState app = make_test_app();
  record = Record{};
  record.enabled = false;
  FrameInput input;
  input.events = {linux_press(Key::W, {.ctrl = true}), linux_press(Key::P, {.ctrl = true, .shift = true})};
  // With the terminal focused, Ctrl+W is the shell's (^W); Ctrl+Shift+P is not.
  run_command_keys(order, app, KeyMapKind::Linux, true, input);
  EXPECT_EQ(record.ran, "");
  EXPECT_FALSE(input.events[0].taken);
  EXPECT_FALSE(input.events[1].taken);
  record.enabled = true;
  // The same events can be matched again because the first call left them untaken.
  run_command_keys(order, app, KeyMapKind::Linux, true, input);
  EXPECT_EQ(record.ran, "palette ");
  // Only "close" is added: the palette press was taken by the call before, and Ctrl+W is free once
  // the terminal has no focus.
  run_command_keys(order, app, KeyMapKind::Linux, false, input);
  EXPECT_EQ(record.ran, "palette close ");
}

}  // namespace
}  // namespace tarn::test
