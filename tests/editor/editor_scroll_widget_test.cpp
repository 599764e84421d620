// The editor widget's view: word wrap on and off, horizontal scrolling, the wheel, jumps that
// scroll, and a text far longer than the view scrolled to its end.
#include <gtest/gtest.h>

#include <cmath>

#include "support/editor_widget_harness.h"

namespace tarn::test {
namespace {

std::string numbered_lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(EditorScrollWidget, WordWrapPutsALongLineOnSeveralRows) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  EditorHarness h(words + "\nshort");
  h.app.settings.word_wrap = true;
  h.frame();
  auto g = h.geometry(0);
  EditorViewCache& cache = editor_view_cache(h.state());
  ASSERT_NE(cache.params.wrap_cells, 0u);
  size_t rows = view_line_rows(cache, h.doc(), 0);
  EXPECT_GE(rows, 3u);
  // The second line starts on the row after the first line's last row.
  EXPECT_FLOAT_EQ(h.point_at(words.size() + 1).y, g.top_y + static_cast<float>(rows) * g.row_h + g.row_h / 2);
  // A click on the second visual row lands inside the first line, at that row's start.
  h.click(ImVec2(g.text_left + 0.2f * g.cell_w, g.top_y + 1.5f * g.row_h));
  size_t second_row_start = layout_line(editor_line_text(h.doc(), 0), cache.params).row_starts[1];
  EXPECT_EQ(h.state().cursor, second_row_start);
  h.key(Key::ArrowDown);
  EXPECT_EQ(view_caret_spot(cache, h.doc(), h.state().cursor).subrow, 2u);
  EXPECT_FLOAT_EQ(h.state().scroll_x, 0.0f);
}

TEST(EditorScrollWidget, WithoutWrapALongLineScrollsSideways) {
  std::string long_line(2000, 'x');
  EditorHarness h(long_line + "\nshort");
  h.frame();
  h.focus();
  h.key(Key::End);
  EXPECT_EQ(h.state().cursor, 2000u);
  auto g = h.geometry(0);
  EXPECT_GT(h.state().scroll_x, 0.0f);
  // The caret's column is inside the text area.
  float x = h.point_at(2000).x;
  EXPECT_GE(x, g.min_x);
  EXPECT_LE(x, g.max_x);
  h.key(Key::Home);
  EXPECT_FLOAT_EQ(h.state().scroll_x, 0.0f);
}

TEST(EditorScrollWidget, TheWheelScrollsByRows) {
  EditorHarness h(numbered_lines(500));
  auto g = h.geometry(0);
  h.ui.mouse_move(g.text_left + 50, (g.min_y + g.max_y) / 2);
  h.frame();
  ImGui::GetIO().MouseWheel = -2.0f;  // two notches down
  h.frame();
  EXPECT_EQ(h.state().top_line, 6u);
  EXPECT_EQ(h.state().top_offset, 0.0f);
  ImGui::GetIO().MouseWheel = 5.0f;
  h.frame();
  EXPECT_EQ(h.state().top_line, 0u);
}

TEST(EditorScrollWidget, PageKeysMoveTheCaretAndTheViewTogether) {
  EditorHarness h(numbered_lines(500));
  h.focus();
  auto g = h.geometry(0);
  const size_t page = static_cast<size_t>((g.max_y - g.min_y) / g.row_h) - 1;
  h.key(Key::PageDown);
  EXPECT_EQ(h.app.cursor_info.line, 1 + page);
  EXPECT_EQ(h.state().top_line, page);
  h.key(Key::PageDown);
  h.key(Key::PageUp);
  EXPECT_EQ(h.app.cursor_info.line, 1 + page);
  EXPECT_EQ(h.state().top_line, page);
  h.key(Key::ArrowDown, CMD);  // Ctrl+Down scrolls a row, the caret stays
  EXPECT_EQ(h.state().top_line, page + 1);
  EXPECT_EQ(h.app.cursor_info.line, 1 + page);
}

TEST(EditorScrollWidget, DraggingTheScrollBarThumbScrollsInRows) {
  EditorHarness h(numbered_lines(10000));
  // The editor took the keyboard at start-up; the terminal has it now (its drawer closed).
  h.app.ui.focused_widget = 0;
  h.app.terminal.focused = true;
  auto g = h.geometry(0);
  const float bar_x = g.max_x + ImGui::GetStyle().ScrollbarSize / 2;
  h.move(ImVec2(bar_x, g.min_y + 3), 0.5f);
  h.press(true);
  h.move(ImVec2(bar_x, g.max_y + 200));  // far below: the end
  EXPECT_EQ(h.state().top_line, 10000u);  // the last (empty) line at the top
  h.move(ImVec2(bar_x, (g.min_y + g.max_y) / 2));
  EXPECT_NEAR(static_cast<double>(h.state().top_line), 5000.0, 300.0);
  h.press(false);
  EXPECT_NE(h.app.ui.focused_widget, editor_id(h.app));  // the bar does not take the keyboard
}

TEST(EditorScrollWidget, AJumpSelectsTheQueryLengthScrollsAndTakesFocus) {
  std::string text = numbered_lines(600);
  EditorHarness h(text);
  h.app.find.query = "lin\xC3\xA9";  // four characters
  size_t target = text.find("line 450\n");
  h.app.pending_jump = PendingJump{h.app.active().id, target};
  h.frame();
  EXPECT_FALSE(h.app.pending_jump);
  EXPECT_EQ(h.state().anchor, target);
  EXPECT_EQ(h.state().cursor, target + 4);
  EXPECT_EQ(h.app.ui.focused_widget, editor_id(h.app));
  EXPECT_EQ(h.app.cursor_info.line, 450u);
  // The row of line 450 is on screen with 40 points to spare above and below.
  auto g = h.geometry(0);
  float y = h.point_at(target).y;
  EXPECT_GE(y - g.row_h / 2 - 40.0f, g.min_y - 0.5f);
  EXPECT_LE(y + g.row_h / 2 + 40.0f, g.max_y + 0.5f);
  // Beyond the end, and inside a character: the start of that character; empty query: one.
  h.app.find.query.clear();
  h.set_text("ab\xC3\xA9");
  h.app.pending_jump = PendingJump{h.app.active().id, 3};
  h.frame();
  EXPECT_EQ(h.state().anchor, 2u);
  EXPECT_EQ(h.state().cursor, 4u);
  h.app.pending_jump = PendingJump{h.app.active().id, 99};
  h.frame();
  EXPECT_EQ(h.state().anchor, 4u);
  EXPECT_EQ(h.state().cursor, 4u);
}

TEST(EditorScrollWidget, OnlyTheActiveDocumentsEditorTakesAJump) {
  EditorHarness h("one\ntwo");
  h.app.documents.push_back(new_untitled_document());
  h.set_text("other text", 1);
  h.app.layout.split_view = true;
  activate_position(h.app, 1);
  h.app.pending_jump = PendingJump{h.app.active().id, 4};
  h.frame();
  EXPECT_EQ(h.state(1).anchor, 4u);  // the active one
  EXPECT_EQ(h.state(0).anchor, 0u);
  // A jump asked for the other document (which a job made inactive meanwhile) is dropped: it
  // never moves the caret of the document that happens to be drawn.
  h.app.pending_jump = PendingJump{h.app.documents[0].id, 2};
  h.frame();
  EXPECT_FALSE(h.app.pending_jump);
  EXPECT_EQ(h.state(1).anchor, 4u);
  EXPECT_EQ(h.state(0).anchor, 0u);
}

TEST(EditorScrollWidget, AMillionLinesScrollToTheirEndAndBack) {
  std::string text;
  text.reserve(4'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += "row\n";
  EditorHarness h(text);
  h.focus();
  h.key(Key::End, CMD);
  EXPECT_EQ(h.state().cursor, text.size());
  EXPECT_EQ(h.app.cursor_info.line, 1'000'001u);
  auto g = h.geometry(0);
  float y = h.point_at(text.size()).y;
  EXPECT_LE(y + g.row_h / 2, g.max_y + 0.5f);
  EXPECT_GE(y - g.row_h / 2, g.min_y - 0.5f);
  // Row positions are whole rows from the top: the last row sits exactly on the grid.
  float rows_from_top = (y - g.row_h / 2 - g.top_y) / g.row_h;
  EXPECT_FLOAT_EQ(rows_from_top, std::round(rows_from_top));
  h.key(Key::Home, CMD);
  EXPECT_EQ(h.state().top_line, 0u);
  EXPECT_EQ(h.state().top_offset, 0.0f);
}

}  // namespace
}  // namespace tarn::test
