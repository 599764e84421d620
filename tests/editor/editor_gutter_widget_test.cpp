// The gutter's columns come and go with their content: line numbers off removes all of it,
// the fold column needs folding on and a region (or a folded block), the git column marks.
#include <gtest/gtest.h>

#include "editor/editor_frame_widget.h"
#include "support/editor_widget_harness.h"

namespace tarn::test {
namespace {

float text_offset(EditorHarness& h) {
  auto g = h.geometry(0);
  return g.min_x - g.widget_left;
}

TEST(EditorGutterWidget, ColumnsTakeRoomOnlyWhenTheyHaveSomethingToShow) {
  EditorHarness h("plain\ntext");
  const float sp = ImGui::GetStyle().ItemSpacing.x;
  const float bare = text_offset(h);
  EXPECT_EQ(h.geometry(0).fold_left, 0.0f);  // no regions: no fold column

  // Marks give the git column (kept for 1.5 s from now, so no refresh replaces them).
  h.doc().git_marks = {GitLineMark{1, 1, GitLineKind::Modified}};
  h.doc().git_marks_refreshed = std::chrono::steady_clock::now();
  h.frame();
  EXPECT_FLOAT_EQ(text_offset(h), bare + EDITOR_GIT_COLUMN + sp);

  h.set_text("f() {\n  x;\n}\n");
  h.frame();
  ASSERT_FALSE(h.doc().fold_regions.empty());
  EXPECT_FLOAT_EQ(text_offset(h), bare + EDITOR_GIT_COLUMN + EDITOR_FOLD_COLUMN + 2 * sp);
  h.app.settings.code_folding = false;
  h.frame();
  EXPECT_FLOAT_EQ(text_offset(h), bare + EDITOR_GIT_COLUMN + sp);
  h.app.settings.code_folding = true;
  h.app.settings.show_line_numbers = false;  // nothing at all, whatever folding says
  h.frame();
  EXPECT_FLOAT_EQ(text_offset(h), 0.0f);
}

TEST(EditorGutterWidget, MoreLinesWidenTheNumbers) {
  std::string text;
  for (int i = 0; i < 1200; ++i) text += "x\n";
  EditorHarness h("a");
  const float three = text_offset(h);
  h.set_text(text);
  h.frame();
  EXPECT_FLOAT_EQ(text_offset(h), three + h.geometry(0).cell_w);  // four digits
}

}  // namespace
}  // namespace tarn::test
