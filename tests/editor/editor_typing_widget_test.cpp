// The editor widget in whole headless frames: typing, keys, selection, word moves, undo and
// redo grouping, the clipboard and read-only documents, all through our input queue.
#include <gtest/gtest.h>

#include "support/editor_widget_harness.h"
#include "tabs/goto_line.h"
#include "window/editor_actions.h"

namespace tarn::test {
namespace {

TEST(EditorTypingWidget, TypedTextGoesInAtTheCaretOnlyWhileFocused) {
  EditorHarness h("world");
  EXPECT_EQ(h.app.ui.focused_widget, editor_id(h.app));  // the active editor has it from the start
  // The terminal keeps the keyboard though its drawer was closed with its ×: nothing is typed
  // into the editor.
  h.app.ui.focused_widget = 0;
  h.app.terminal.focused = true;
  h.type("x");
  EXPECT_EQ(h.doc().text, "world");  // no focus: the typing is not ours
  h.focus();
  EXPECT_EQ(h.app.ui.focused_widget, editor_id(h.app));
  h.type("hello ");
  EXPECT_EQ(h.doc().text, "hello world");
  EXPECT_EQ(h.state().cursor, 6u);
  h.key(Key::End);
  h.type("!\xF0\x9F\x98\x80");  // an emoji stays whole
  EXPECT_EQ(h.doc().text, "hello world!\xF0\x9F\x98\x80");
  EXPECT_EQ(h.app.cursor_info.column, 14u);
}

TEST(EditorTypingWidget, ArrowsHomeEndAndShiftSelection) {
  EditorHarness h("  indented line\nsecond");
  h.focus();
  h.key(Key::End);
  EXPECT_EQ(h.state().cursor, 15u);
  h.key(Key::Home);  // first non-blank
  EXPECT_EQ(h.state().cursor, 2u);
  h.key(Key::Home);  // then the line's start
  EXPECT_EQ(h.state().cursor, 0u);
  h.key(Key::ArrowRight, SHIFT);
  h.key(Key::ArrowRight, SHIFT);
  h.key(Key::ArrowRight, SHIFT);
  EXPECT_EQ(h.state().anchor, 0u);
  EXPECT_EQ(h.state().cursor, 3u);
  h.key(Key::ArrowRight);  // collapses to the selection's end
  EXPECT_EQ(h.state().cursor, 3u);
  EXPECT_FALSE(h.state().has_selection());
  h.key(Key::ArrowDown);
  EXPECT_EQ(h.state().cursor, 19u);  // column 3 of "second"
  h.key(Key::End, CMD);
  EXPECT_EQ(h.state().cursor, h.doc().text.size());
  h.key(Key::Home, CMD_SHIFT);
  EXPECT_EQ(h.state().cursor, 0u);
  EXPECT_EQ(h.state().anchor, h.doc().text.size());
  EXPECT_EQ(h.app.cursor_info.line, 1u);
}

TEST(EditorTypingWidget, WordMovesAndWordDeletes) {
  EditorHarness h("alpha beta.gamma");
  h.focus();
  h.key(Key::ArrowRight, CMD);
  EXPECT_EQ(h.state().cursor, 5u);
  h.key(Key::ArrowRight, CMD);
  EXPECT_EQ(h.state().cursor, 10u);
  h.key(Key::ArrowRight, CMD_SHIFT);
  EXPECT_EQ(h.state().cursor, 11u);
  EXPECT_EQ(h.state().anchor, 10u);
  h.key(Key::End);
  h.key(Key::Backspace, CMD);
  EXPECT_EQ(h.doc().text, "alpha beta.");
  h.key(Key::Home, CMD);
  h.key(Key::Delete, CMD);
  EXPECT_EQ(h.doc().text, " beta.");
}

TEST(EditorTypingWidget, MacOSKeysMoveByWordsAndLineEnds) {
  const Mods ALT{false, false, true, false}, COMMAND{true, false, false, false};
  struct Case {
    Key key;
    Mods mods;
    size_t caret_after;
    const char* text_after;
  } cases[] = {
      {Key::ArrowLeft, ALT, 12, nullptr},         // a word back: "beta"
      {Key::ArrowRight, ALT, 22, nullptr},        // "gamma" to its end
      {Key::ArrowLeft, COMMAND, 6, nullptr},      // the line's first non-blank
      {Key::ArrowRight, COMMAND, 22, nullptr},    // the line's end
      {Key::ArrowUp, COMMAND, 0, nullptr},        // the text's start
      {Key::ArrowDown, COMMAND, 27, nullptr},     // the text's end
      {Key::Backspace, ALT, 12, "one\n  alpha gamma\nlast"},
      {Key::Backspace, COMMAND, 4, "one\ngamma\nlast"},
  };
  for (const auto& c : cases) {
    EditorHarness h("one\n  alpha beta gamma\nlast");
    h.app.ui.key_map = KeyMapKind::MacOS;
    h.focus();
    h.state().cursor = h.state().anchor = 17;  // "  alpha beta |gamma"
    h.frame();
    h.key(c.key, c.mods);
    EXPECT_EQ(h.state().cursor, c.caret_after) << static_cast<int>(c.key);
    if (c.text_after) {
      EXPECT_EQ(h.doc().text, c.text_after) << static_cast<int>(c.key);
    }
  }
}

TEST(EditorTypingWidget, UndoRedoFollowTypingGroups) {
  EditorHarness h("");
  h.app.settings.auto_close_pairs = false;
  h.focus();
  h.type("one");
  h.type(" two");           // same run: one step with "one"
  h.wait(2.0f);             // a pause ends it
  h.type(" three");
  h.key(Key::Enter);
  h.type("four");
  EXPECT_EQ(h.doc().text, "one two three\nfour");
  h.key(Key::Z, CMD);
  EXPECT_EQ(h.doc().text, "one two three\n");
  h.key(Key::Z, CMD);
  EXPECT_EQ(h.doc().text, "one two three");
  h.key(Key::Z, CMD);
  EXPECT_EQ(h.doc().text, "one two");
  h.key(Key::Z, CMD);
  EXPECT_EQ(h.doc().text, "");
  h.key(Key::Z, CMD_SHIFT);
  EXPECT_EQ(h.doc().text, "one two");
  h.key(Key::Y, CMD);
  EXPECT_EQ(h.doc().text, "one two three");
  EXPECT_EQ(h.state().cursor, 13u);
}

TEST(EditorTypingWidget, ClipboardCopyCutPaste) {
  EditorHarness h("copy this text");
  h.focus();
  h.key(Key::ArrowRight, CMD_SHIFT);  // "copy"
  h.key(Key::C, CMD);
  EXPECT_STREQ(ImGui::GetClipboardText(), "copy");
  h.key(Key::End);
  h.key(Key::V, CMD);
  EXPECT_EQ(h.doc().text, "copy this textcopy");
  h.key(Key::A, CMD);
  h.key(Key::X, CMD);
  EXPECT_EQ(h.doc().text, "");
  EXPECT_STREQ(ImGui::GetClipboardText(), "copy this textcopy");
  // Text with a character above U+FFFF comes back whole.
  ImGui::SetClipboardText("a\xF0\x9F\x8C\xBF" "b");
  h.key(Key::V, CMD);
  EXPECT_EQ(h.doc().text, "a\xF0\x9F\x8C\xBF" "b");
}

TEST(EditorTypingWidget, ReadOnlyKeepsNavigationAndCopyButRefusesEdits) {
  EditorHarness h("fixed text");
  h.doc().read_only = true;
  h.focus();
  h.type("zz");
  h.key(Key::Backspace);
  h.key(Key::Delete);
  h.key(Key::Tab);
  ImGui::SetClipboardText("pasted");
  h.key(Key::V, CMD);
  EXPECT_EQ(h.doc().text, "fixed text");
  h.key(Key::ArrowRight, CMD_SHIFT);
  EXPECT_EQ(h.state().cursor, 5u);
  h.key(Key::C, CMD);
  EXPECT_STREQ(ImGui::GetClipboardText(), "fixed");
  h.key(Key::X, CMD);
  EXPECT_EQ(h.doc().text, "fixed text");
}

TEST(EditorTypingWidget, EventsKeepTheirOrderWithTheEditorKeys) {
  EditorHarness h("");
  h.focus();
  append_text_events(h.input, "ab");
  h.input.events.push_back(key_event(Key::Enter));
  append_text_events(h.input, "cd");
  h.frame();
  EXPECT_EQ(h.doc().text, "ab\ncd");
}

TEST(EditorTypingWidget, OutsideChangesClampTheCaret) {
  EditorHarness h("a long line of text");
  h.focus();
  h.key(Key::End);
  set_document_text(h.doc(), "\xC3\xA9t\xC3\xA9");
  h.frame();
  EXPECT_EQ(h.state().cursor, 5u);
  h.state().cursor = 1;  // inside é
  h.frame();
  EXPECT_EQ(h.state().cursor, 0u);
}

// Go to line with a column past the line's end: the caret lands before the line feed (after
// the "\r" of a "\r\n"), nothing is selected, and typing goes in right there without
// touching the line break; Backspace and Delete there take the "\r" and the "\n".
TEST(EditorTypingWidget, GoToLinePastTheEndOfACrlfLineKeepsTheLineBreak) {
  struct Case {
    std::string text, input;
    size_t caret;
    std::string typed, backspaced, deleted;
  };
  for (const Case& c : {
           Case{"a\r\nbb\r\ncc\r\n", "2:99", 6, "a\r\nbb\rX\ncc\r\n", "a\r\nbb\ncc\r\n", "a\r\nbb\rcc\r\n"},
           Case{"a\nbb\ncc\n", "2:99", 4, "a\nbbX\ncc\n", "a\nb\ncc\n", "a\nbbcc\n"},
           Case{"a\r\nbb\r\n", "1:2", 1, "aX\r\nbb\r\n", "\r\nbb\r\n", "a\nbb\r\n"},  // on the "\r"
       }) {
    SCOPED_TRACE(c.input + " in " + c.text);
    for (int step = 0; step < 3; ++step) {
      EditorHarness h(c.text);
      h.focus();
      h.app.pending_jump = PendingJump{h.doc().id, go_to_line_offset(c.input, h.doc().text)};
      h.frame();
      h.frame();
      // On the "\r" itself the one-character selection would end inside "\r\n": a caret.
      const bool on_cr = c.text[c.caret] == '\r';
      EXPECT_EQ(h.state().cursor, c.caret);
      EXPECT_EQ(h.state().anchor, c.caret);
      if (step == 0) {
        h.type("X");
        EXPECT_EQ(h.doc().text, c.typed);
      } else if (step == 1 && !on_cr) {
        h.key(Key::Backspace);
        EXPECT_EQ(h.doc().text, c.backspaced);
      } else if (step == 2 && !on_cr) {
        h.key(Key::Delete);
        EXPECT_EQ(h.doc().text, c.deleted);
      }
    }
  }
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

// Tab and Shift+Tab follow one rule wherever they are taken: by the editor keys in the active
// editor, by the editor widget itself (here the split pane's editor, which holds the keyboard
// while another document is active), and by the palette's indent and outdent commands.
TEST(EditorTypingWidget, IndentAndOutdentFollowOneRuleOnEveryPath) {
  struct Case {
    const char* name;
    std::string text;
    size_t caret, anchor;
    bool outdent;
    std::string after;
    bool by_palette;  // the palette indents the caret's line where Tab inserts spaces
  };
  const std::vector<Case> cases = {
      {"a selection ending at a line start takes that line", "a\nb\nc", 4, 0, false, "    a\n    b\n    c", true},
      {"outdent of such a selection", "  a\n  b\n  c", 8, 0, true, "a\nb\nc", true},
      {"spaces then a tab go together", "  \tx\ny", 0, 0, true, "x\ny", true},
      {"a full unit of spaces leaves the tab", "    \tx", 0, 0, true, "\tx", true},
      {"one tab alone", "\t\tx", 0, 0, true, "\tx", true},
      {"Tab without a selection inserts spaces", "ab", 1, 1, false, "a    b", false},
  };
  enum Path { Keys, Widget, Palette };
  for (const Case& c : cases) {
    for (Path path : {Keys, Widget, Palette}) {
      if (path == Palette && !c.by_palette) continue;
      SCOPED_TRACE(std::string(c.name) + (path == Keys ? " (keys)" : path == Widget ? " (widget)" : " (palette)"));
      EditorHarness h("other");
      h.app.documents.push_back(new_untitled_document());
      h.set_text(c.text, 1);
      h.app.layout.split_view = true;
      activate_position(h.app, path == Widget ? 0 : 1);
      h.frame();
      h.frame();
      EditorState& st = h.state(1);
      st.cursor = c.caret;
      st.anchor = c.anchor;
      if (path == Palette) {
        run_line_command(h.app, c.outdent ? LineCommand::Outdent : LineCommand::Indent);
      } else {
        h.app.ui.focused_widget = make_editor_id(h.doc(1).id);
        h.key(Key::Tab, c.outdent ? SHIFT : Mods{});
      }
      EXPECT_EQ(h.doc(1).text, c.after);
      EXPECT_EQ(active_position(h.app), path == Widget ? 0u : 1u);  // the path it was meant to take
      if (c.caret != c.anchor || c.outdent) {
        // The same offsets stay selected (within the new text), caret and anchor exchanged.
        EXPECT_EQ(st.cursor, std::min(c.anchor, c.after.size()));
        EXPECT_EQ(st.anchor, std::min(c.caret, c.after.size()));
      }
    }
  }
}

}  // namespace
}  // namespace tarn::test
