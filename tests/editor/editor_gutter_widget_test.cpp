// The gutter's columns come and go with their content: line numbers off removes all of it,
// the fold column needs folding on and a region (or a folded block), the git column marks.
#include <gtest/gtest.h>

#include "core/theme.h"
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

// Each kind of change has its bar in the colour the theme gives it, on its own line.
TEST(EditorGutterWidget, ChangeBarsTakeTheirColoursFromTheTheme) {
  EditorHarness h("one\ntwo\nthree\nfour");
  h.doc().git_marks = {GitLineMark{1, 1, GitLineKind::Added}, GitLineMark{2, 1, GitLineKind::Modified},
                       GitLineMark{3, 1, GitLineKind::Deleted}};
  h.doc().git_marks_refreshed = std::chrono::steady_clock::now();
  for (Theme theme : {Theme::OneDark, Theme::OneLight, Theme::GitHubDark, Theme::Monokai}) {
    SCOPED_TRACE(static_cast<int>(theme));
    h.app.settings.theme = theme;
    h.frame();
    const ThemePalette palette = theme_palette(theme);
    const auto g = h.geometry(0);
    // The top of the quad drawn in `color` left of the text, if any.
    auto bar_top = [&](Rgba color) -> std::optional<float> {
      std::optional<float> top;
      const ImDrawData* data = ImGui::GetDrawData();
      for (int n = 0; data && n < data->CmdListsCount; ++n)
        for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer)
          if (v.col == to_imgui_color(color) && v.pos.x < g.text_left && (!top || v.pos.y < *top)) top = v.pos.y;
      return top;
    };
    const auto added = bar_top(palette.change_added), modified = bar_top(palette.change_modified),
               deleted = bar_top(palette.change_deleted);
    ASSERT_TRUE(added && modified && deleted);
    EXPECT_NEAR(*modified - *added, g.row_h, 0.5f);
    EXPECT_NEAR(*deleted - *modified, g.row_h, 0.5f);
  }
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
