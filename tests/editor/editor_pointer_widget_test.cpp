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

TEST(EditorPointerWidget, ShiftClickExtendsAndDoubleTripleClickSelectWordAndLine) {
  EditorHarness h("call foo_bar(x);\nnext line");
  h.frame();
  h.click(h.point_at(2));
  h.ui.mouse_move(0, 0);
  h.input.events.push_back(key_event(Key::None, SHIFT));  // hold Shift for ImGui's modifier state
  h.frame();
  h.click(h.point_at(9));
  EXPECT_EQ(h.state().anchor, 2u);
  EXPECT_EQ(h.state().cursor, 9u);
  h.input.events.push_back(key_event(Key::None, {}));  // release Shift
  h.frame();

  ImVec2 p = h.point_at(7);
  h.move(p, 1.0f);
  h.press(true, 0.05f);
  h.press(false, 0.05f);
  h.press(true, 0.05f);  // second click soon after, same place
  EXPECT_EQ(h.state().anchor, 5u);
  EXPECT_EQ(h.state().cursor, 12u);  // foo_bar
  h.press(false, 0.05f);
  h.press(true, 0.05f);  // third: the whole line with its line break
  EXPECT_EQ(h.state().anchor, 0u);
  EXPECT_EQ(h.state().cursor, 17u);
  h.press(false, 0.05f);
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

TEST(EditorPointerWidget, ClickingElsewhereTakesTheFocusAway) {
  EditorHarness h("text");
  h.frame();
  h.click(h.point_at(2));
  ASSERT_EQ(h.app.ui.focused_widget, editor_id(h.app));
  auto g = h.geometry(0);
  h.click(ImVec2(g.widget_left - 3, (g.min_y + g.max_y) / 2));  // the panel's margin, left of the editor
  EXPECT_EQ(h.app.ui.focused_widget, 0u);
  h.type("x");
  EXPECT_EQ(h.doc().text, "text");
}

}  // namespace
}  // namespace tarn::test
