// The editor keys and typing aids, one event at a time and in a frame's order. Where a key is not
// an editor key, the test plays the editor widget: it types the character (or deletes one for
// Backspace) at the stored caret, as the widget does with what apply_editor_key leaves.
#include <gtest/gtest.h>

#include "support/command_fixture.h"
#include "window/editor_actions.h"
#include "editor/editor_keys.h"
#include "window/run_command.h"
#include "core/utf8.h"
#include "editor/editor_edit.h"
#include "folding/fold_regions.h"

namespace tarn::test {
namespace {

// Feeds single key and text events to the editor keys and checks the text, caret, anchor and undo
// steps they leave. A test usually calls start() to set the text and selection, then offer() for
// one event or type() for a sequence; type() passes what the keys refuse on to widget(), while
// offer() leaves it undone. Carets and anchors are byte offsets. The last two tests look at the
// edits themselves: that keys and palette commands make the same ones, and that in a large text
// they stay small.
constexpr Mods CMD{.cmd = true};
constexpr Mods SHIFT{.shift = true};
constexpr Mods ALT{.alt = true};

// The editor keys on the active document, as its editor widget offers them.
bool apply_editor_key(AppState& app, InputEvent& e) { return tarn::apply_editor_key(active_edit_target(app), e); }

// Linux presses: Ctrl is ⌘ (and ⌃).
InputEvent key(Key k, Mods m = {}) {
  // Both m.cmd and m.ctrl become the physical Ctrl, so a test can write a shortcut with CMD and
  // still send what a Linux keyboard would.
  PhysicalMods p;
  p.ctrl = m.cmd || m.ctrl;
  p.alt = m.alt;
  p.shift = m.shift;
  return press(KeyMapKind::Linux, k, p);
}

class EditorKeysTest : public CommandFixture {
 protected:
  // The same key map that key() passes to press(), so the app and the presses agree on the
  // modifiers.
  void SetUp() override { app.ui.key_map = KeyMapKind::Linux; }

  // Text and caret (bytes); an anchor other than the caret makes a selection.
  void start(const std::string& text, size_t caret, std::optional<size_t> anchor = std::nullopt) {
    // The text goes in first because the offsets given to select() refer to it. Without an anchor
    // both ends are the caret, which means no selection.
    set_text(text);
    select(caret, anchor.value_or(caret));
  }

  // Offers the event as the focused widget does; returns whether the editor keys took it.
  bool offer(InputEvent e) {
    // The event is a copy, so the taken flag set here does not stick to the caller's table row,
    // and the same row can be offered again.
    bool taken = apply_editor_key(app, e);
    EXPECT_EQ(taken, e.taken);
    return taken;
  }

  // The widget's own handling of what the editor keys left: plain typing and Backspace.
  void widget(const InputEvent& e) {
    EditorState& st = editor();
    // The caret may stand at either end of the selection, so the two are ordered before they are
    // used as a range.
    size_t lo = std::min(st.cursor, st.anchor), hi = std::max(st.cursor, st.anchor);
    if (e.kind == InputEvent::Kind::Text) {
      std::string ch = encode_utf8(e.text);
      // Typing replaces the selection, and the caret moves by the encoded length: "é" typed over
      // bytes 1 to 3 ends at 1 + 2 = 3.
      edit_document_text(doc(), lo, hi - lo, ch);
      st.cursor = st.anchor = lo + ch.size();
    } else if (e.key == Key::Backspace && lo == hi && lo > 0) {
      // Reached only without a selection and past the start of the text, so there is a character
      // to remove. Stepping by character takes all bytes of a wide one at once.
      size_t prev = prev_char(doc().text, lo);
      edit_document_text(doc(), prev, lo - prev, "");
      st.cursor = st.anchor = prev;
    }
  }

  // Types a sequence of events the way the focused widget walks them: in arrival order.
  void type(const std::vector<InputEvent>& events) {
    // Each event meets the text and caret its predecessor left. It is copied because applying it
    // changes its taken flag.
    for (InputEvent e : events)
      if (!apply_editor_key(app, e)) widget(e);
  }
  static std::vector<InputEvent> chars(const std::string& text) {
    FrameInput in;
    append_text_events(in, text);
    return in.events;
  }
};

// The new line copies the white space at the start of the line, and gets one more tab size when
// the text before the caret ends in an opener or a colon. For "  if x {" that is 2 + 4 spaces, so
// the caret goes from 8 to 8 + 1 + 6 = 15.
TEST_F(EditorKeysTest, EnterCarriesIndentation) {
  struct Case {
    const char* text;
    size_t caret;
    std::optional<size_t> anchor;
    uint64_t tab_size;
    const char* expected;
    size_t expected_caret;
  };
  // An empty anchor means no selection. Indentation after an opener is added as spaces even when
  // the line itself starts with a tab, as the row with "\t{" shows.
  const Case cases[] = {
      {"  if x {", 8, {}, 4, "  if x {\n      ", 15},
      {"  a]", 4, {}, 4, "  a]\n  ", 7},
      {"def f():", 8, {}, 4, "def f():\n    ", 13},
      {"call(", 5, {}, 2, "call(\n  ", 8},
      {"x = [", 5, {}, 4, "x = [\n    ", 10},
      {"\t{  \u00A0", 6, {}, 4, "\t{  \u00A0\n\t    ", 12},  // trailing white space is ignored
      {"ab{cd", 3, {}, 4, "ab{\n    cd", 8},
      {"    x", 2, {}, 4, "  \n    x", 5},  // the line before the caret is only "  "
      {"abc", 2, 1, 4, "a\nc", 2},               // a selection is replaced
      {"{", 1, {}, 0, "{\n ", 3},                // tab size 0 is used as 1
      {"\u00E9{", 3, {}, 4, "\u00E9{\n    ", 8},  // bytes and characters differ before the caret
      {"a\n  b:", 6, {}, 4, "a\n  b:\n      ", 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    start(c.text, c.caret, c.anchor);
    app.settings.tab_size = c.tab_size;
    EXPECT_TRUE(offer(key(Key::Enter)));
    EXPECT_EQ(doc().text, c.expected);
    EXPECT_EQ(caret(), c.expected_caret);
    // Enter leaves no selection, also in the row that starts with one: "abc" with b selected
    // becomes "a\nc" with both ends at 2.
    EXPECT_EQ(anchor(), c.expected_caret);
  }
}

TEST_F(EditorKeysTest, TabAndShiftTab) {
  struct Case {
    const char* name;
    const char* text;
    size_t caret, anchor;
    uint64_t tab_size;
    Mods mods;
    const char* expected;
    size_t expected_caret, expected_anchor;
  };
  // Tab at a bare caret inserts the whole tab size, not just enough to reach the next stop: 4
  // spaces after "a", caret at 5. The size is held between 1 and 32. When whole lines are shifted,
  // the expected offsets are the ones from before the key.
  const Case cases[] = {
      {"spaces at the caret", "ab", 1, 1, 4, {}, "a    b", 5, 5},
      {"tab size 2", "ab", 1, 1, 2, {}, "a  b", 3, 3},
      {"tab size clamped up", "ab", 0, 0, 0, {}, " ab", 1, 1},
      {"tab size clamped down", "", 0, 0, 100, {}, "                                ", 32, 32},
      {"selection indents its lines", "ab\ncd", 4, 1, 4, {}, "    ab\n    cd", 1, 4},
      {"shift tab outdents the caret line", "x\n      y", 8, 8, 4, SHIFT, "x\n  y", 8, 8},
      {"shift tab with a selection", "    a\n    b", 1, 8, 4, SHIFT, "a\nb", 8, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.text, c.caret, c.anchor);
    app.settings.tab_size = c.tab_size;
    EXPECT_TRUE(offer(key(Key::Tab, c.mods)));
    EXPECT_EQ(doc().text, c.expected);
    // Offsets stay as character offsets: clamped to the new text where it shrank.
    EXPECT_EQ(caret(), std::min<size_t>(c.expected_caret, doc().text.size()));
    // In the last row the text shrinks to the 3 bytes of "a\nb", so the caret expected at 8 is cut
    // to 3 and the anchor stays at 1.
    EXPECT_EQ(anchor(), std::min<size_t>(c.expected_anchor, doc().text.size()));
  }
}

TEST_F(EditorKeysTest, LineKeys) {
  start("x = 1\ny", 2);
  // The language picks the comment marker, "# " here.
  doc().language = "Python";
  EXPECT_TRUE(offer(key(Key::Slash, CMD)));
  EXPECT_EQ(doc().text, "# x = 1\ny");
  // The offset stays 2 although two bytes went in before it, so the caret now stands in front of
  // the x.
  EXPECT_EQ(caret(), 2u);

  start("ab\ncd", 4);
  EXPECT_TRUE(offer(key(Key::D, {.cmd = true, .shift = true})));
  EXPECT_EQ(doc().text, "ab\ncd\ncd");
  // The caret moves to the same column of the copy: 4 plus the 3 bytes of "\ncd".
  EXPECT_EQ(caret(), 7u);

  start("a\nbb\nc", 3);
  EXPECT_TRUE(offer(key(Key::ArrowDown, ALT)));
  EXPECT_EQ(doc().text, "a\nc\nbb");
  // The caret travels with its line and keeps column 1: "bb" now starts at 4, so it is at 5.
  // Moving back up restores 3.
  EXPECT_EQ(caret(), 5u);
  EXPECT_TRUE(offer(key(Key::ArrowUp, ALT)));
  EXPECT_EQ(doc().text, "a\nbb\nc");
  EXPECT_EQ(caret(), 3u);

  // Plain arrows and letters are the widget's.
  EXPECT_FALSE(offer(key(Key::ArrowUp)));
  // Duplicating needs Shift as well, so this press is left alone.
  EXPECT_FALSE(offer(key(Key::D, CMD)));
  EXPECT_FALSE(offer(text_event(U'x')));
}

TEST_F(EditorKeysTest, Pairs) {
  struct Case {
    const char* name;
    const char* text;
    size_t caret, anchor;
    char32_t typed;
    const char* expected;
    size_t expected_caret, expected_anchor;
  };
  // A wrapped selection stays on the inner text with the caret at its end, whichever end it was on
  // before. A closing bracket steps over an equal one, but a quote before a quote opens a new
  // pair. An apostrophe after a letter stays single, unless there is a selection to wrap.
  const Case cases[] = {
      {"opened", "ab", 1, 1, U'(', "a()b", 2, 2},
      {"square", "", 0, 0, U'[', "[]", 1, 1},
      {"curly", "", 0, 0, U'{', "{}", 1, 1},
      {"backtick", "", 0, 0, U'`', "``", 1, 1},
      {"wrapped, caret at the end", "abc", 3, 0, U'(', "(abc)", 4, 1},
      {"wrapped, caret at the start", "abc", 0, 3, U'(', "(abc)", 4, 1},
      {"typed over", "f()", 2, 2, U')', "f()", 3, 3},
      {"closer not typed over", "f", 1, 1, U')', "f)", 2, 2},
      {"closer replaces a selection", "abc", 1, 2, U']', "a]c", 2, 2},
      {"quote before a quote opens a pair", "\"\"", 1, 1, U'"', "\"\"\"\"", 2, 2},
      {"apostrophe after a letter", "n", 1, 1, U'\'', "n'", 2, 2},
      {"apostrophe after a space", "a ", 2, 2, U'\'', "a ''", 3, 3},
      {"apostrophe around a selection", "nab", 3, 1, U'\'', "n'ab'", 4, 2},
      {"after a two-byte character", "\u00E9", 2, 2, U'(', "\u00E9()", 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.text, c.caret, c.anchor);
    // The keys take the event in each row, also where a single character is all that goes in, so
    // the widget must not type it a second time.
    EXPECT_TRUE(offer(text_event(c.typed)));
    EXPECT_EQ(doc().text, c.expected);
    EXPECT_EQ(caret(), c.expected_caret);
    EXPECT_EQ(anchor(), c.expected_anchor);
  }
}

TEST_F(EditorKeysTest, BackspaceBetweenAnEmptyPair) {
  start("()", 1);
  EXPECT_TRUE(offer(key(Key::Backspace)));
  EXPECT_EQ(doc().text, "");
  EXPECT_EQ(caret(), 0u);

  start("(x)", 1);
  // Refused because the brackets are not empty. The text stays as it is because offer() does not
  // run widget().
  EXPECT_FALSE(offer(key(Key::Backspace)));
  EXPECT_EQ(doc().text, "(x)");

  start("[]", 1, 0);  // a selection: the widget deletes it
  EXPECT_FALSE(offer(key(Key::Backspace)));

  // One setting governs both sides: with it off, brackets are neither deleted together nor opened
  // as a pair.
  app.settings.auto_close_pairs = false;
  start("()", 1);
  EXPECT_FALSE(offer(key(Key::Backspace)));
  EXPECT_EQ(doc().text, "()");
  EXPECT_FALSE(offer(text_event(U'(')));
  // Turned on again because the Alt press below expects the pair to be deleted.
  app.settings.auto_close_pairs = true;

  // With ⌘ or ⌃ Backspace is the widget's word or line deletion, untouched here.
  start("a{}", 2);
  EXPECT_FALSE(offer(key(Key::Backspace, CMD)));
  EXPECT_EQ(doc().text, "a{}");
  EXPECT_EQ(caret(), 2u);
  // Alt is not one of those: the pair goes.
  EXPECT_TRUE(offer(key(Key::Backspace, ALT)));
  EXPECT_EQ(doc().text, "a");
}

TEST_F(EditorKeysTest, EventsOfOneFrameActInArrivalOrder) {
  start("", 0);
  type(chars("ab"));
  type({key(Key::Enter)});
  EXPECT_EQ(doc().text, "ab\n");

  start("", 0);
  // The bracket opens a pair and the x, which the keys refuse, is typed between its halves by
  // widget(). That leaves the caret at 3, right before the closer the next event steps over.
  type(chars("f(x"));
  EXPECT_EQ(doc().text, "f(x)");
  EXPECT_EQ(caret(), 3u);
  type(chars(")"));
  EXPECT_EQ(doc().text, "f(x)");
  EXPECT_EQ(caret(), 4u);

  // Two Backspaces: the first deletes the pair, the second one character.
  start("a()", 2);
  type({key(Key::Backspace), key(Key::Backspace)});
  EXPECT_EQ(doc().text, "");

}

// Enter, Tab and the bracket are keys the editor would otherwise take. In preview they are refused
// outright, not taken and dropped.
TEST_F(EditorKeysTest, MarkdownPreviewDoesNotEditTheHiddenSource) {
  start("# t", 3);
  doc().language = "Markdown";
  doc().markdown_mode = MarkdownMode::Preview;
  EXPECT_FALSE(offer(key(Key::Enter)));
  EXPECT_FALSE(offer(key(Key::Tab)));
  EXPECT_FALSE(offer(key(Key::Tab, SHIFT)));
  EXPECT_FALSE(offer(text_event(U'(')));
  EXPECT_EQ(doc().text, "# t");

  doc().markdown_mode = MarkdownMode::Split;  // the source is shown beside the preview
  EXPECT_TRUE(offer(text_event(U'(')));
  EXPECT_EQ(doc().text, "# t()");
}

TEST_F(EditorKeysTest, ReadOnlyDocuments) {
  struct Case {
    const char* name;
    InputEvent event;
    size_t caret;
    // Kept apart from the expected text because a key can be taken without editing: Tab here
    // changes nothing, yet the widget must not handle it either.
    bool taken;
    const char* expected;
  };
  const Case cases[] = {
      {"tab", key(Key::Tab), 1, true, "(a)"},
      {"shift tab", key(Key::Tab, SHIFT), 1, true, "(a)"},
      {"pair character dropped", text_event(U'['), 1, true, "(a)"},
      {"backspace between a pair", key(Key::Backspace), 1, false, "(a)"},
      {"comment", key(Key::Slash, CMD), 1, true, "// (a)"},
      {"duplicate", key(Key::D, {.cmd = true, .shift = true}), 1, true, "(a)\n(a)"},
      {"enter", key(Key::Enter), 1, true, "(\n    a)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start("(a)", c.caret);
    doc().read_only = true;
    EXPECT_EQ(offer(c.event), c.taken);
    EXPECT_EQ(doc().text, c.expected);
  }
  // In the table the caret is not inside an empty pair, so Backspace would be refused anyway. Here
  // it is, and read_only alone makes the difference.
  start("()", 1);
  doc().read_only = true;
  EXPECT_FALSE(offer(key(Key::Backspace)));
  EXPECT_EQ(doc().text, "()");
}

TEST_F(EditorKeysTest, OnlyTextDocumentsWithAStoredEditor) {
  // Uses set_text() and not start(), whose select() would already touch the editor state that has
  // to be absent for the first check.
  set_text("");
  InputEvent tab = key(Key::Tab);
  EXPECT_FALSE(apply_editor_key(app, tab)) << "no stored editor state";
  // Called for its effect: with the state stored, the next refusal can only come from the
  // document's kind.
  editor();
  doc().kind.emplace<ImageView>();
  EXPECT_FALSE(apply_editor_key(app, tab));
  EXPECT_EQ(doc().text, "");
  InputEvent taken = key(Key::Tab);
  taken.taken = true;
  // Text again, with the editor state stored, so the taken flag is the one reason left to refuse
  // the press.
  doc().kind.emplace<TextKind>();
  EXPECT_FALSE(apply_editor_key(app, taken)) << "a press something already took";
}

TEST_F(EditorKeysTest, EachEditIsOneUndoStepEndingAtTheNewCaret) {
  start("{", 1);
  offer(key(Key::Enter));
  offer(text_event(U'('));
  const auto& undo = editor().history.undo;
  ASSERT_EQ(undo.size(), 2u);
  EXPECT_EQ(undo[0].cursor_before, 1u);
  // Enter after the brace adds a line break and four spaces: 1 + 1 + 4 = 6. The bracket then puts
  // the caret at 7, between the pair.
  EXPECT_EQ(undo[0].cursor_after, 6u);
  EXPECT_EQ(undo[1].cursor_after, 7u);
  EXPECT_EQ(doc().text, "{\n    ()");
}

// The palette's commands and the keys run one implementation: for every command, text and
// selection (characters wider than a byte included) both give the same text and selection, and
// make the same change to the document and the same undo step: the lines involved, edited in
// place, never the whole text replaced.
TEST_F(EditorKeysTest, LineKeysAgreeWithThePaletteCommands) {
  struct Case {
    LineCommand command;
    const char* palette_id;
    InputEvent event;
  };
  const Case commands[] = {
      {LineCommand::ToggleComment, "edit.toggle_comment", key(Key::Slash, CMD)},
      {LineCommand::Duplicate, "edit.duplicate_line", key(Key::D, {.cmd = true, .shift = true})},
      {LineCommand::MoveUp, "edit.move_line_up", key(Key::ArrowUp, ALT)},
      {LineCommand::MoveDown, "edit.move_line_down", key(Key::ArrowDown, ALT)},
      {LineCommand::Indent, "edit.indent", key(Key::Tab)},
      {LineCommand::Outdent, "edit.outdent", key(Key::Tab, SHIFT)},
  };
  // Together these cover characters of two to four bytes, tab indentation, an ideographic space, a
  // "\r\n" ending, an already commented line, a final line break and the empty text.
  const std::string texts[] = {"ab\ncd", "  \u00E9\u20AC\n\t\U0001F600 x\n// y\n", "\u3000a\r\n    b", "",
                               "one\ntwo\nthree\nfour\nfive\n"};
  // What one run did, as differences from the state right after start(), so that runs with
  // different histories can be compared.
  struct Outcome {
    std::string text;
    size_t caret = 0, anchor = 0;
    uint64_t revisions = 0;
    std::optional<TextChange> change;
    std::vector<UndoStep> undo;
  };
  for (const std::string& text : texts) {
    std::vector<size_t> positions;  // every character boundary
    // The position is stored before the end is tested, so the end of the text is included and the
    // empty text still gives position 0.
    for (size_t p = 0;; p = next_char(text, p)) {
      positions.push_back(p);
      if (p >= text.size()) break;
    }
    for (size_t caret : positions) {
      // No selection, then one reaching to the start and one to the end of the text, so the caret
      // is tried at both ends of a selection.
      for (size_t anchor : {caret, size_t{0}, text.size()}) {
        for (const Case& c : commands) {
          // Tab without a selection inserts spaces instead: not a line command.
          if (c.command == LineCommand::Indent && anchor == caret) continue;
          SCOPED_TRACE(testing::PrintToString(text) + " caret " + std::to_string(caret) + " anchor " +
                       std::to_string(anchor) + " command " + c.palette_id);
          auto outcome = [&](auto&& act) {
            start(text, caret, anchor);
            // Read after start(), so that loading the text does not count as part of the command's
            // work.
            const uint64_t revision = doc().revision;
            const size_t steps = editor().history.undo.size();
            act();
            const auto& undo = editor().history.undo;
            // The loop variables caret and anchor hide the fixture's methods of the same names,
            // hence this->.
            Outcome o{doc().text, this->caret(), this->anchor(), doc().revision - revision, std::nullopt,
                      std::vector<UndoStep>(undo.begin() + static_cast<long>(std::min(steps, undo.size())), undo.end())};
            // A command that changed nothing has no change of its own, and the last one in the
            // list would belong to something earlier.
            if (o.revisions > 0 && !doc().changes.empty()) o.change = doc().changes.back();
            return o;
          };
          const Outcome palette = outcome([&] { run_command(app, c.palette_id); });
          // The key counts as taken even where it has nothing to do, such as moving the first line
          // up.
          const Outcome keys = outcome([&] { EXPECT_TRUE(offer(c.event)); });
          EXPECT_EQ(keys.text, palette.text);
          EXPECT_EQ(keys.caret, palette.caret);
          EXPECT_EQ(keys.anchor, palette.anchor);
          EXPECT_EQ(keys.revisions, palette.revisions);
          // An assertion that stops the test, because the palette's change is dereferenced next.
          // The size checks below guard the indexing in the same way.
          ASSERT_EQ(keys.change.has_value(), palette.change.has_value());
          if (keys.change) {
            EXPECT_EQ(keys.change->pos, palette.change->pos);
            EXPECT_EQ(keys.change->removed, palette.change->removed);
            EXPECT_EQ(keys.change->inserted, palette.change->inserted);
          }
          ASSERT_EQ(keys.undo.size(), palette.undo.size());
          for (size_t i = 0; i < keys.undo.size(); ++i) {
            ASSERT_EQ(keys.undo[i].edits.size(), palette.undo[i].edits.size());
            for (size_t e = 0; e < keys.undo[i].edits.size(); ++e) {
              EXPECT_EQ(keys.undo[i].edits[e].pos, palette.undo[i].edits[e].pos);
              EXPECT_EQ(keys.undo[i].edits[e].removed, palette.undo[i].edits[e].removed);
              EXPECT_EQ(keys.undo[i].edits[e].inserted, palette.undo[i].edits[e].inserted);
            }
            EXPECT_EQ(keys.undo[i].cursor_after, palette.undo[i].cursor_after);
            EXPECT_EQ(keys.undo[i].anchor_after, palette.undo[i].anchor_after);
          }
        }
      }
    }
  }
}

TEST_F(EditorKeysTest, KeysInALargeTextEditOnlyAroundTheCaret) {
  std::string text;
  while (text.size() <= 2 * FOLD_DEFER_BYTES) text += "int f() {\n    return 0;\n}\n";
  set_text(text, "C");
  // Brings the fold regions up to date first, so that the due flag checked at the end comes from
  // the edits.
  ensure_fold_regions(doc());
  // The offset just after an opening brace near the middle of the text, so Enter there has to
  // indent.
  const size_t brace = text.find("{\n", text.size() / 2) + 1;
  struct Step {
    const char* name;
    InputEvent event;
    size_t removed, inserted;
    size_t caret_after;
  };
  // Each step starts where the one before ended, so their order matters. Enter adds 1 + 4 bytes,
  // the pair moves the caret one further, Backspace removes both halves, and Tab adds 4: brace +
  // 5, + 6, + 5, + 9.
  const Step steps[] = {
      {"enter", key(Key::Enter), 0, 5, brace + 5},
      {"pair", text_event(U'('), 0, 2, brace + 6},
      {"backspace between the pair", key(Key::Backspace), 2, 0, brace + 5},
      {"tab", key(Key::Tab), 0, 4, brace + 9},
  };
  caret_at(brace);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const uint64_t revision = doc().revision;
    const size_t steps_before = editor().history.undo.size();
    EXPECT_TRUE(offer(step.event));
    // Must hold before changes.back() is read, since only then is that entry this step's edit.
    ASSERT_EQ(doc().revision, revision + 1) << "one edit in place";
    const TextChange& change = doc().changes.back();
    EXPECT_EQ(change.removed, step.removed);
    EXPECT_EQ(change.inserted, step.inserted);
    EXPECT_EQ(caret(), step.caret_after);
    ASSERT_EQ(editor().history.undo.size(), steps_before + 1);
    // The undo step may store only the few bytes that changed. A copy of the whole text would show
    // up here as a huge sum.
    EXPECT_EQ(editor().history.undo.back().edits.at(0).removed.size() +
                  editor().history.undo.back().edits.at(0).inserted.size(),
              step.removed + step.inserted);
    EXPECT_EQ(doc().line_count, doc().line_starts.size());
  }
  EXPECT_TRUE(doc().fold_regions_due) << "the regions of a large text wait for the edits to settle";
  // Undoes until nothing is left, so the whole text and the caret from before the first step must
  // come back.
  while (editor_undo(doc(), editor())) {
  }
  EXPECT_EQ(doc().text, text);
  EXPECT_EQ(caret(), brace);
}

}  // namespace
}  // namespace tarn::test
