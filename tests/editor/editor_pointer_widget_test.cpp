// The editor widget under the pointer: clicks, shift-clicks, double and triple clicks, drag
// selection with auto-scroll, hit-testing over wide and multi-byte characters, focus moves.
#include <gtest/gtest.h>

#include "support/editor_widget_harness.h"

namespace tarn::test {
namespace {

TEST(EditorPointerWidget, ClickPlacesTheCaretAndTakesFocusFromTheTerminal) {
  EditorHarness h("first line\nsecond line");
  h.app.terminal.focused = true;
  h.frame();
  h.click(h.point_at(14));
  EXPECT_EQ(h.state().cursor, 14u);
  EXPECT_FALSE(h.state().has_selection());
  EXPECT_EQ(h.app.ui.focused_widget, editor_id(h.app));
  EXPECT_FALSE(h.app.terminal.focused);
  EXPECT_EQ(h.app.cursor_info.line, 2u);
  EXPECT_EQ(h.app.cursor_info.column, 4u);
}

TEST(EditorPointerWidget, ShiftClickExtendsWithTheClicksOwnModifiers) {
  EditorHarness h("call foo_bar(x);\nnext line");
  h.frame();
  h.queue_click(h.point_at(2), 1.0);
  h.run_queued_pointer();
  EXPECT_EQ(h.state().cursor, 2u);
  // Pressing Shift itself is reported with the modifiers held before it (none): only the
  // click knows Shift is down.
  h.input.events.push_back(key_event(Key::None, {}));
  h.frame();
  h.queue_click(h.point_at(9), 3.0, SHIFT);
  h.run_queued_pointer();
  EXPECT_EQ(h.state().anchor, 2u);
  EXPECT_EQ(h.state().cursor, 9u);

  // A key event with Shift left over from earlier (⇧Tab taken by someone) does not make a
  // plain click extend.
  h.input.events.push_back(key_event(Key::None, SHIFT));
  h.frame();
  h.queue_click(h.point_at(14), 5.0);
  h.run_queued_pointer();
  EXPECT_EQ(h.state().cursor, 14u);
  EXPECT_FALSE(h.state().has_selection());
}

// Double and triple clicks are timed between the presses' own stamps, never between frames:
// presses that reach one slow frame together still pair, and presses far apart in time never
// pair however quickly the frames follow each other.
TEST(EditorPointerWidget, DoubleAndTripleClickUseThePressTimes) {
  EditorHarness h("call foo_bar(x);\nnext line");
  h.frame();
  ImVec2 p = h.point_at(7);

  // All three presses arrive before one (slow) frame; 150 ms apart each.
  h.queue_click(p, 10.0);
  h.queue_click(p, 10.15);
  h.queue_click(p, 10.30);
  h.frame(2.0f);  // the frame that finds them took two seconds
  h.run_queued_pointer(2.0f);
  EXPECT_EQ(h.state().anchor, 0u);  // the whole line with its line break
  EXPECT_EQ(h.state().cursor, 17u);

  h.queue_click(p, 20.0);
  h.queue_click(p, 20.2);
  h.run_queued_pointer(2.0f);
  EXPECT_EQ(h.state().anchor, 5u);  // foo_bar
  EXPECT_EQ(h.state().cursor, 12u);

  // Two presses a second apart stay two single clicks, even in frames 1/60 s apart.
  h.queue_click(p, 30.0);
  h.queue_click(p, 31.0);
  h.run_queued_pointer(1.0f / 60.0f);
  EXPECT_EQ(h.state().cursor, 7u);
  EXPECT_FALSE(h.state().has_selection());
}

TEST(EditorPointerWidget, DragSelectsAndScrollsAtTheBottomEdge) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
  EditorHarness h(text);
  h.frame();
  auto g = h.geometry(0);
  h.move(h.point_at(0), 1.0f);
  h.press(true);
  h.move(h.point_at(12));
  EXPECT_EQ(h.state().anchor, 0u);
  EXPECT_EQ(h.state().cursor, 12u);
  // Below the text area: the view scrolls while the button is held, even without movement.
  h.move(ImVec2(g.text_left + 20, g.max_y + 40), 0.1f);
  size_t top_before = h.state().top_line;
  for (int i = 0; i < 10; ++i) h.frame(0.1f);
  EXPECT_GT(h.state().top_line, top_before);
  EXPECT_GT(h.state().cursor, 300u);
  EXPECT_EQ(h.state().anchor, 0u);
  h.press(false);
  size_t top = h.state().top_line;
  h.frame(0.1f);
  EXPECT_EQ(h.state().top_line, top);  // released: no more scrolling
}

TEST(EditorPointerWidget, HitTestingOverWideAndMultiByteCharacters) {
  // a 中 é 😀 b: cells 0 | 1-2 | 3 | 4-5 | 6
  EditorHarness h("a\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80" "b\nnext");
  h.frame();
  auto g = h.geometry(0);
  struct Case {
    float col;  // where in cells the pointer is
    size_t byte;
  } cases[] = {{0.3f, 0}, {0.7f, 1}, {1.8f, 1}, {2.2f, 4}, {3.6f, 6}, {4.9f, 6}, {5.2f, 10}, {6.8f, 11}, {30.0f, 11}};
  for (const auto& c : cases) {
    h.click(ImVec2(g.text_left + c.col * g.cell_w, g.top_y + g.row_h * 0.5f));
    EXPECT_EQ(h.state().cursor, c.byte) << c.col;
  }
  EXPECT_EQ(h.app.cursor_info.column, 6u);  // five characters before the caret
  // And the other way: the caret after 😀 is drawn at cell 6.
  EXPECT_FLOAT_EQ(h.point_at(10).x, g.text_left + 6 * g.cell_w + 1.0f);
}

// A click on something that takes no keys (a tree row, a button, a panel's margin) leaves the
// keyboard with the editor: typing after it goes into the document, not nowhere.
TEST(EditorPointerWidget, AClickWhereNothingTakesKeysLeavesTheKeyboardHere) {
  EditorHarness h("text");
  h.frame();
  h.click(h.point_at(2));
  ASSERT_EQ(h.app.ui.focused_widget, editor_id(h.app));
  auto g = h.geometry(0);
  h.click(ImVec2(g.widget_left - 3, (g.min_y + g.max_y) / 2));  // the panel's margin, left of the editor
  EXPECT_EQ(h.app.ui.focused_widget, editor_id(h.app));
  h.type("x");
  EXPECT_EQ(h.doc().text, "texxt");
}

}  // namespace
}  // namespace tarn::test
