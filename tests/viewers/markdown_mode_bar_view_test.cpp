// The Markdown mode bar headless: a click on an entry sets the mode in the same frame, and the
// entries after it already show the new mode (exactly one looks selected).
#include "viewers/markdown_mode_bar_view.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "support/bar_row.h"

namespace tarn::test {
namespace {

TEST(MarkdownModeBar, AClickSetsTheModeInTheSameFrame) {
  struct Case {
    MarkdownMode from;
    size_t entry;  // 0 Source, 1 Split, 2 Preview
    MarkdownMode want;
  } cases[] = {
      {MarkdownMode::Split, 2, MarkdownMode::Preview},
      {MarkdownMode::Preview, 0, MarkdownMode::Source},
      {MarkdownMode::Source, 1, MarkdownMode::Split},
      {MarkdownMode::Split, 1, MarkdownMode::Split},
  };
  const char* labels[] = {"Source", "Split", "Preview"};
  for (const Case& c : cases) {
    SCOPED_TRACE(labels[c.entry]);
    HeadlessUi ui(600, 200);
    MarkdownMode mode = c.from;
    std::vector<MarkdownMode> seen_after_bar;
    auto frame = [&] {
      ui_frame(ui, [&] {
        markdown_mode_bar(mode, "Ctrl+Shift+M");
        seen_after_bar.push_back(mode);
      });
    };
    frame();
    const ImVec2 start = test_content_start();
    RowWalker row{start.x, start.y + ImGui::GetTextLineHeight() / 2, ImGui::GetStyle().ItemSpacing.x};
    ImVec2 target;
    for (size_t i = 0; i <= c.entry; ++i) target = row.next(text_w(labels[i]));
    click_with(ui, frame, target, item_id(TEST_WINDOW, labels[c.entry]));
    EXPECT_EQ(mode, c.want);
    // The release frame is the one that acts; what follows the bar in that frame sees the mode.
    ASSERT_GE(seen_after_bar.size(), 2u);
    EXPECT_EQ(seen_after_bar[seen_after_bar.size() - 1], c.want);
  }
}

}  // namespace
}  // namespace tarn::test
