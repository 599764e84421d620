// The global shortcuts through the input queue, under both key maps: presses are built from
// physical modifiers with logical_mods, as the window host builds them.
#include <gtest/gtest.h>

#include <functional>

#include "support/command_fixture.h"
#include "window/shortcuts.h"
#include "folding/fold_regions.h"

namespace tarn::test {
namespace {

// Physical modifiers that give the logical ones under a key map (⌘ is Super on macOS and
// Ctrl on Linux).
PhysicalMods physical_for(KeyMapKind map, Mods m) {
  PhysicalMods p;
  p.shift = m.shift;
  p.alt = m.alt;
  // Under the Linux map both logical ctrl and logical cmd become the physical Ctrl key, so CTRL
  // and CMD chords on the same key cannot be told apart there. Under the macOS map they stay
  // separate.
  p.ctrl = m.ctrl || (map == KeyMapKind::Linux && m.cmd);
  p.super = map == KeyMapKind::MacOS && m.cmd;
  return p;
}

// These are logical modifiers. They become physical keys only in chord(), which lets one test body
// serve both key maps.
constexpr Mods CMD{.cmd = true};
constexpr Mods CTRL{.ctrl = true};
constexpr Mods CMD_SHIFT{.cmd = true, .shift = true};
constexpr Mods CMD_ALT{.cmd = true, .alt = true};
constexpr Mods CMD_ALT_SHIFT{.cmd = true, .alt = true, .shift = true};
constexpr Mods CTRL_SHIFT{.ctrl = true, .shift = true};

// Runs each test once per key map. A test calls fresh(), prepares the state, queues presses with
// chord(), then lets run() or handle_shortcuts() process them as one frame. Between frames the
// input has to be cleared, or the old presses would still be in the queue.
class ShortcutsTest : public CommandFixture, public ::testing::WithParamInterface<KeyMapKind> {
 protected:
  TempDir work;
  // Fixes SHELL for the length of the test, so tests that open the terminal drawer do not depend
  // on the environment they are run from.
  ScopedEnv shell{"SHELL", "/bin/sh"};
  FrameInput input;

  KeyMapKind map() const { return GetParam(); }

  // Brings everything back to a known start, so it can be called several times in one test. The
  // old session file goes first, since otherwise session_written() could report a file left by an
  // earlier step. The key map is set on the new app and must match the one chord() uses.
  void fresh() {
    if (auto f = session_file_path()) std::filesystem::remove(*f);
    app = make_test_app();
    app.root.reset();
    app.ui.key_map = map();
    input.clear();
    input.events.reserve(32);  // tests keep references to the events they pushed
  }

  InputEvent& chord(Key key, Mods mods = {}, KeyAction action = KeyAction::Press) {
    // A push beyond the reserved capacity would reallocate the vector and leave references
    // returned earlier dangling, so the limit is checked before each push.
    EXPECT_LT(input.events.size(), input.events.capacity());
    input.events.push_back(press(map(), key, physical_for(map(), mods), action));
    return input.events.back();
  }
  // Runs the frame's shortcuts; true when every press of the frame was taken.
  bool run() {
    handle_shortcuts(app, input);
    bool all = true;
    // Looks at every event, releases included, so a queued release that is not taken makes the
    // result false. With no events the result is true.
    for (const auto& e : input.events) all = all && e.taken;
    return all;
  }
  // Only appends to the list and activates nothing. Tests that depend on the active document
  // choose it themselves.
  void add_documents(size_t count) {
    for (size_t i = 0; i < count; ++i) app.documents.push_back(new_untitled_document());
  }
  void block_text() {
    set_text("fn main() {\n  a\n  b\n}\n", "Rust");
    recompute_document_lines(doc());
    app.cursor_info.line = 1;
  }
};

// One row of the table below: setup runs on a fresh app before the press is queued, check runs
// after the frame.
struct Case {
  const char* name;
  Key key;
  Mods mods;
  std::function<void()> setup;
  std::function<void()> check;
};

// Each entry gets its own app and a single press, so a true result from run() means that this very
// press was taken. Several checks also assert that a related shortcut on the same key did not act.
TEST_P(ShortcutsTest, EachShortcutTakesItsPressAndActs) {
  auto none = [] {};
  // The lambdas reach app through the captured this pointer, so they see the app that fresh() has
  // just stored, although the table is built before the first fresh().
  const std::vector<Case> cases = {
      {"palette", Key::P, CMD_SHIFT, none,
       [&] {
         EXPECT_TRUE(app.palette.open);
         EXPECT_EQ(app.palette.results.size(), 47u);
         EXPECT_FALSE(app.quick_open.open);
       }},
      {"go to line", Key::G, CTRL, [&] { app.windows.goto_line_input = "9"; },
       [&] {
         EXPECT_TRUE(app.windows.goto_line_open);
         // The setup left "9" in the field, so an empty string here shows that opening the window
         // clears old input. Project search, further down, keeps its query instead.
         EXPECT_EQ(app.windows.goto_line_input, "");
       }},
      {"split with one document", Key::Backslash, CMD_ALT, none,
       [&] {
         EXPECT_TRUE(app.layout.split_view);
         EXPECT_EQ(app.layout.split_document, DocumentId{});  // unchanged
         EXPECT_TRUE(app.layout.sidebar_visible);  // ⌘\ is not also checked
       }},
      {"drawer", Key::Backtick, CTRL, none,
       [&] {
         EXPECT_TRUE(app.terminal.visible);
         EXPECT_TRUE(app.terminal.focused);
         EXPECT_TRUE(app.terminal.focus_requested);
       }},
      {"drawer by command key", Key::Backtick, CMD, none,
       [&] { EXPECT_TRUE(app.terminal.visible); }},
      {"quick open", Key::P, CMD, none,
       [&] {
         EXPECT_TRUE(app.quick_open.open);
         EXPECT_FALSE(app.palette.open);
       }},
      {"project search", Key::F, CMD_SHIFT, [&] { app.project_search.query = "kept"; },
       [&] {
         EXPECT_TRUE(app.project_search.open);
         EXPECT_EQ(app.project_search.query, "kept");
         EXPECT_FALSE(app.find.bar_visible);
       }},
      {"git panel", Key::G, CMD_SHIFT, [&] { app.layout.sidebar_visible = false; },
       [&] {
         // The setup hid the sidebar, so this shows that the shortcut brings it back as well as
         // switching it to git mode.
         EXPECT_TRUE(app.layout.sidebar_visible);
         EXPECT_TRUE(app.layout.sidebar_git_mode);
         EXPECT_FALSE(app.windows.goto_line_open);
       }},
      {"branch switcher", Key::B, CMD_SHIFT, none,
       [&] {
         EXPECT_TRUE(app.git_panel.branch_switcher_open);
         EXPECT_TRUE(app.layout.sidebar_visible);  // not also ⌘B
       }},
      {"settings", Key::Comma, CMD, [&] { app.windows.settings_open = true; },
       [&] { EXPECT_FALSE(app.windows.settings_open); }},
      {"new document", Key::N, CMD, none,
       [&] {
         EXPECT_EQ(app.documents.size(), 2u);
         EXPECT_EQ(active_position(app), 1u);
         EXPECT_FALSE(session_written());
       }},
      {"new document, extra shift", Key::N, CMD_SHIFT, none,
       [&] { EXPECT_EQ(app.documents.size(), 2u); }},
      {"sidebar", Key::B, CMD, none, [&] { EXPECT_FALSE(app.layout.sidebar_visible); }},
      {"sidebar by backslash", Key::Backslash, CMD, none,
       [&] {
         EXPECT_FALSE(app.layout.sidebar_visible);
         EXPECT_FALSE(app.layout.split_view);
       }},
      {"find bar", Key::F, CMD, none,
       [&] {
         EXPECT_TRUE(app.find.bar_visible);
         EXPECT_TRUE(app.find.focus_request);
       }},
      {"markdown mode", Key::M, CTRL_SHIFT, [&] { set_text("# x", "Markdown"); },
       [&] { EXPECT_EQ(doc().markdown_mode, MarkdownMode::Split); }},
      {"fold all", Key::OpenBracket, CMD_ALT_SHIFT, [&] { block_text(); },
       [&] { EXPECT_EQ(app.status_message, "Folded all blocks"); }},
      {"fold at cursor", Key::OpenBracket, CMD_ALT, [&] { block_text(); },
       [&] { EXPECT_EQ(app.status_message, "Folded block at line 1"); }},
      {"unfold all", Key::CloseBracket, CMD_ALT_SHIFT, [&] { block_text(); },
       [&] { EXPECT_EQ(app.status_message, "Unfolded all blocks"); }},
  };
  // The unfold case runs on a block that was never folded, so its status message is expected even
  // when there is nothing to unfold.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    c.setup();
    chord(c.key, c.mods);
    EXPECT_TRUE(run());
    c.check();
  }
}

TEST_P(ShortcutsTest, MarkdownModeCyclesOnlyForMarkdownText) {
  fresh();
  set_text("# x", "Markdown");
  // A new document is expected to start in Source mode, so three presses go once round the cycle
  // and end where they began.
  const MarkdownMode order[] = {MarkdownMode::Split, MarkdownMode::Preview, MarkdownMode::Source};
  for (MarkdownMode want : order) {
    chord(Key::M, CTRL_SHIFT);
    run();
    EXPECT_EQ(doc().markdown_mode, want);
    input.clear();
  }
  // The mode is back at Source here. If the press still cycled for plain text, the result would be
  // Split.
  doc().language = "Plain Text";
  chord(Key::M, CTRL_SHIFT);
  run();
  EXPECT_EQ(doc().markdown_mode, MarkdownMode::Source);
}

TEST_P(ShortcutsTest, ShiftedChordsAreCheckedBeforeThePlainOnes) {
  // ⌘⇧S saves as and does not also save.
  fresh();
  doc().path = work.write("s.txt", "old");
  set_text("old");
  // Inserts "!" at offset 3, the end of "old", and removes nothing. The document now differs from
  // the file, so the file's content tells whether a save took place.
  edit_document_text(doc(), 3, 0, "!");
  chord(Key::S, CMD_SHIFT);
  run();
  EXPECT_EQ(read_file(work / "s.txt"), "old");
  // ⌘S saves; ⌘⌥S is ⌘S too.
  input.clear();
  chord(Key::S, CMD_ALT);
  run();
  EXPECT_EQ(read_file(work / "s.txt"), "old!");
  // rfind with start position 0 can match only at the beginning, so this tests that the message
  // starts with "Saved ".
  EXPECT_EQ(app.status_message.rfind("Saved ", 0), 0u);

  // ⌘⌥⇧[ folds everything and ⌘⌥[ in the same frame is not checked.
  fresh();
  block_text();
  chord(Key::OpenBracket, CMD_ALT_SHIFT);
  InputEvent& plain = chord(Key::OpenBracket, CMD_ALT);
  handle_shortcuts(app, input);
  EXPECT_EQ(app.status_message, "Folded all blocks");
  EXPECT_FALSE(plain.taken) << "the plain form is checked only when the shifted one was not pressed";
}

TEST_P(ShortcutsTest, RepeatsMatchAndReleasesDoNot) {
  fresh();
  chord(Key::N, CMD, KeyAction::Release);
  EXPECT_FALSE(run());
  EXPECT_EQ(app.documents.size(), 1u);
  input.clear();
  // Two repeats in one frame: run() is true only if both are taken, while the count goes from 1 to
  // 2 and not to 3.
  chord(Key::N, CMD, KeyAction::Repeat);
  chord(Key::N, CMD, KeyAction::Repeat);
  EXPECT_TRUE(run());
  EXPECT_EQ(app.documents.size(), 2u) << "every matching press is taken and the effect runs once";
}

TEST_P(ShortcutsTest, EscapeOnlyClosesAVisibleFindBar) {
  fresh();
  chord(Key::Escape);
  EXPECT_FALSE(run()) << "Escape is left for the focused widget";
  input.clear();
  app.find.bar_visible = true;
  // Shift is held to show that Escape closes the bar even with an extra modifier.
  chord(Key::Escape, {.shift = true});
  EXPECT_TRUE(run());
  EXPECT_FALSE(app.find.bar_visible);
}

TEST_P(ShortcutsTest, ControlTabSwitchesDocumentsModuloTheirCount) {
  fresh();
  // fresh() leaves one document, so there are three now, at positions 0 to 2. Going back from 0
  // wraps to 2, and going forward from 2 wraps to 0.
  add_documents(2);
  activate_position(app, 0);
  chord(Key::Tab, CTRL_SHIFT);
  run();
  EXPECT_EQ(active_position(app), 2u);
  input.clear();
  chord(Key::Tab, CTRL);
  run();
  EXPECT_EQ(active_position(app), 0u);
  input.clear();
  chord(Key::Tab, CTRL);
  chord(Key::Tab, CTRL);
  run();
  EXPECT_EQ(active_position(app), 1u) << "two presses of one frame act once";
}

TEST_P(ShortcutsTest, CloseAsksForAModifiedDocument) {
  fresh();
  // With two documents, closing the unmodified active one leaves one and writes the session.
  add_documents(1);
  chord(Key::W, CMD);
  run();
  EXPECT_EQ(app.documents.size(), 1u);
  EXPECT_TRUE(session_written());

  // The insertion makes the remaining document modified, so the same chord now has to leave it
  // open and set a prompt.
  edit_document_text(doc(), 0, 0, "x");
  input.clear();
  chord(Key::W, CMD);
  run();
  EXPECT_EQ(app.documents.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<PromptCloseDocument>(app.windows.pending_prompt));
}

TEST_P(ShortcutsTest, QuitEndsWithStatusZeroOrAsks) {
  fresh();
  chord(Key::Q, CMD);
  try {
    handle_shortcuts(app, input);
    // Reached only if the call returns. In the tests the end of the process arrives as a
    // ProcessExit exception that carries the status.
    ADD_FAILURE() << "the process did not end";
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_TRUE(session_written());

  // Also deletes the session file written by the first quit. Without that, the last check could
  // not show that asking leaves the session unsaved.
  fresh();
  edit_document_text(doc(), 0, 0, "x");
  chord(Key::Q, CMD);
  run();
  EXPECT_TRUE(std::holds_alternative<PromptQuit>(app.windows.pending_prompt));
  EXPECT_FALSE(session_written());
}

TEST_P(ShortcutsTest, OnePressOpensOneWindow) {
  fresh();
  // Both presses are in the same frame and both windows would open, yet only quick open may
  // remain.
  chord(Key::P, CMD_SHIFT);
  chord(Key::P, CMD);
  run();
  EXPECT_TRUE(app.quick_open.open);
  EXPECT_FALSE(app.palette.open);

  fresh();
  app.quick_open.open = true;
  // The leftover query shows that opening the palette does more than hide quick open: it also
  // empties its text.
  app.quick_open.query = "abc";
  chord(Key::P, CMD_SHIFT);
  run();
  EXPECT_TRUE(app.palette.open);
  EXPECT_FALSE(app.quick_open.open);
  EXPECT_EQ(app.quick_open.query, "");
}

// find_next itself belongs to the find bar; here: which presses reach it, and in which
// direction (a jump, when the search reports one, is the forward or the backward match).
TEST_P(ShortcutsTest, GoToLineAndFindNext) {
  fresh();
  // The matches lie at offsets 0, 2 and 4. From the start of the text the next one forward is at
  // 2, and the next one backward wraps round to 4.
  set_text("x.x.x");
  app.find.query = "x";
  chord(Key::G, CTRL);
  EXPECT_TRUE(run());
  EXPECT_TRUE(app.windows.goto_line_open);
  EXPECT_FALSE(app.pending_jump) << "⌃G does not also find";

  fresh();
  set_text("x.x.x");
  app.find.query = "x";
  chord(Key::G, CMD);
  EXPECT_TRUE(run());
  if (map() == KeyMapKind::Linux) {
    // Ctrl+G is both ⌃G and ⌘G; go to line is checked first and takes it.
    EXPECT_TRUE(app.windows.goto_line_open);
    EXPECT_FALSE(app.pending_jump);
  } else {
    EXPECT_FALSE(app.windows.goto_line_open);
    if (app.pending_jump) {
      EXPECT_EQ(app.pending_jump->offset, 2u);
    }
  }
}

TEST_P(ShortcutsTest, FunctionKeyThreeFindsOnLinuxOnly) {
  fresh();
  set_text("x.x.x");
  app.find.query = "x";
  chord(Key::F3);
  // The result is kept because the two key maps expect opposite outcomes from the same press.
  bool taken = run();
  if (map() == KeyMapKind::MacOS) {
    EXPECT_FALSE(taken);
    EXPECT_FALSE(app.pending_jump);
    return;
  }
  EXPECT_TRUE(taken);
  EXPECT_FALSE(app.windows.goto_line_open);
  ASSERT_TRUE(app.pending_jump);
  EXPECT_EQ(app.pending_jump->offset, 2u);
  // Clears the first jump, so the assertion after the second press cannot be met by the old one.
  app.pending_jump.reset();
  input.clear();
  chord(Key::F3, {.shift = true});
  EXPECT_TRUE(run());
  ASSERT_TRUE(app.pending_jump);
  EXPECT_EQ(app.pending_jump->offset, 4u) << "backwards from the start wraps to the last match";
}

TEST_P(ShortcutsTest, TheFocusedTerminalKeepsControlLetters) {
  fresh();
  // The drawer is visible, marked as focused, and its area is the focused widget, so the frame
  // starts with the keyboard in the terminal.
  app.terminal.visible = true;
  app.terminal.focused = true;
  app.ui.focused_widget = TERMINAL_AREA_ID;
  // Holding a reference to each event lets the test check the four presses one by one, since under
  // Linux some are taken and others are not.
  InputEvent& close = chord(Key::W, CMD);
  InputEvent& fresh_doc = chord(Key::N, CMD);
  InputEvent& palette = chord(Key::P, CMD_SHIFT);
  InputEvent& drawer = chord(Key::Backtick, CTRL);
  handle_shortcuts(app, input);
  EXPECT_TRUE(palette.taken);
  EXPECT_TRUE(app.palette.open);
  EXPECT_TRUE(drawer.taken);
  // The drawer was visible before the frame, so the toggle hides it even though the terminal had
  // the focus.
  EXPECT_FALSE(app.terminal.visible);
  if (map() == KeyMapKind::Linux) {
    // ^W and ^N are the shell's.
    EXPECT_FALSE(close.taken);
    EXPECT_FALSE(fresh_doc.taken);
    EXPECT_EQ(app.documents.size(), 1u);
  } else {
    EXPECT_TRUE(close.taken);
    EXPECT_TRUE(fresh_doc.taken);
  }
}

TEST_P(ShortcutsTest, ControlShiftGIsTheGitPanel) {
  fresh();
  // Under the Linux map this is physical Ctrl with Shift and G, close to the go to line chord. The
  // extra Shift must lead to the git panel and leave go to line closed.
  chord(Key::G, CMD_SHIFT);
  run();
  EXPECT_TRUE(app.layout.sidebar_git_mode);
  EXPECT_FALSE(app.windows.goto_line_open);
}

TEST_P(ShortcutsTest, DrawerTogglesTwice) {
  fresh();
  chord(Key::Backtick, CTRL);
  run();
  EXPECT_TRUE(app.terminal.visible);
  // Removes the first press, so the second frame holds one new press and the drawer is toggled
  // once more.
  input.clear();
  chord(Key::Backtick, CTRL);
  run();
  EXPECT_FALSE(app.terminal.visible);
  // Hiding the drawer must also drop its focus flag, which opening it had set.
  EXPECT_FALSE(app.terminal.focused);
}

// Creates the whole suite once for each key map. The function at the end supplies the suffix of
// each test name, so a failure shows which map it belongs to.
INSTANTIATE_TEST_SUITE_P(KeyMaps, ShortcutsTest, ::testing::Values(KeyMapKind::MacOS, KeyMapKind::Linux),
                         [](const ::testing::TestParamInfo<KeyMapKind>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // suffixes, and they must be unique. A third key map would need its own
                           // name here, since anything but MacOS yields "Linux".
                           return info.param == KeyMapKind::MacOS ? "MacOS" : "Linux";
                         });

}  // namespace
}  // namespace tarn::test
