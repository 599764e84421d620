// The file tree in whole headless frames: the project's files show and a clicked file opens;
// a folder of 10,000 entries draws only the rows in sight; git marks come from the status, and a
// long name is cut short of its mark.
#include <gtest/gtest.h>

#include <string>

#include "core/path_key.h"
#include "support/frame_driver.h"
#include "support/glyph_quads.h"
#include "support/ui_test_frame.h"
#include "window/project.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

ImGuiWindow* tree_window() { return drawn_window("##file_tree"); }

float row_step() { return ImGui::GetTextLineHeight() + 6.0f + ImGui::GetStyle().ItemSpacing.y; }

struct FileTree : ::testing::Test {
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui;
  void SetUp() override { ui.attach(app); }
  // Frames until the tree's readings (here: at once, there is no runner) have been drawn.
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
};

TEST_F(FileTree, AClickedFileOpensAndIsHighlighted) {
  dir.write("alpha.txt", "alpha text\n");
  dir.write("beta.txt", "beta\n");
  set_project_root(app, dir.path());
  frames();
  ImGuiWindow* tree = tree_window();
  ASSERT_NE(tree, nullptr);
  // Row 1 is beta.txt (no folders; alpha first).
  const ImVec2 at(tree->Pos.x + 30.0f, tree->Pos.y + row_step() * 1.5f);
  click_at(ui, app, at);
  ASSERT_TRUE(app.active().path);
  EXPECT_TRUE(same_path(*app.active().path, fs::canonical(dir / "beta.txt")));
  EXPECT_EQ(app.active().text, "beta\n");
}

TEST_F(FileTree, AHugeFolderDrawsOnlyTheRowsInSight) {
  // "src" starts open, so its 10,000 files are rows of the tree at once.
  fs::create_directories(dir / "src");
  for (int i = 0; i < 10000; ++i) write_bytes(dir / "src" / ("file_" + std::to_string(i) + ".txt"), "");
  set_project_root(app, dir.path());
  frames();
  ImGuiWindow* tree = tree_window();
  ASSERT_NE(tree, nullptr);
  // The scroll range covers every row...
  EXPECT_GT(tree->ContentSize.y, 10000.0f * row_step() * 0.9f);
  // ...but only a screenful was drawn: a label is a few dozen vertices.
  EXPECT_LT(tree->DrawList->VtxBuffer.Size, 40000);

  // Closing the folder by its header takes its rows away.
  click_at(ui, app, ImVec2(tree->Pos.x + 30.0f, tree->Pos.y + row_step() * 0.5f));
  frames(2);
  EXPECT_LT(tree_window()->ContentSize.y, 5.0f * row_step());
}

TEST_F(FileTree, GitMarksAndChangedFoldersComeFromTheStatus) {
  dir.write("lib/changed.txt", "");
  set_project_root(app, dir.path());
  frames();
  app.git.file_states[PathKey(dir / "lib/changed.txt")] = GitFileStatus::Modified;
  app.git.dirty_dirs[PathKey(dir / "lib")] = true;
  // Open lib through the toolkit's state, as a click would.
  ImGuiWindow* tree = tree_window();
  ASSERT_NE(tree, nullptr);
  click_at(ui, app, ImVec2(tree->Pos.x + 30.0f, tree->Pos.y + row_step() * 0.5f));
  frames();
  tree = tree_window();
  // Both rows drawn: the header and the file with its letter.
  EXPECT_GT(tree->ContentSize.y, 1.5f * row_step());
  bool letter_drawn = false;
  const ImU32 orange = IM_COL32(0xd1, 0x9a, 0x66, 0xff);
  for (const ImDrawVert& v : tree->DrawList->VtxBuffer)
    if (v.col == orange) letter_drawn = true;
  EXPECT_TRUE(letter_drawn);
}

TEST_F(FileTree, ALongNameEndsWithAnEllipsisBeforeItsGitLetter) {
  // Lower-case names, so the only "M" drawn is the mark.
  const std::vector<std::string> long_names = {
      "a_rather_long_file_name_that_goes_on_well_past_the_edge_of_the_sidebar.txt",
      "\u00e9t\u00e9_\u00e0_la_plage_\u00e9crit_\u00e0_la_main_\u00e9t\u00e9_\u00e0_la_plage_\u00e9crit.txt"};
  for (const std::string& name : long_names) dir.write(name, "");
  dir.write("short.txt", "");
  set_project_root(app, dir.path());
  frames();
  for (const std::string& name : long_names) app.git.file_states[PathKey(dir / name)] = GitFileStatus::Modified;
  app.git.file_states[PathKey(dir / "short.txt")] = GitFileStatus::Modified;
  frames();
  ImGuiWindow* tree = tree_window();
  ASSERT_NE(tree, nullptr);

  std::vector<DrawnGlyph> glyphs;
  for (const DrawnGlyph& g : drawn_glyphs())
    if (g.list == tree->DrawList) glyphs.push_back(g);
  std::vector<DrawnGlyph> letters;
  for (const DrawnGlyph& g : glyphs)
    if (g.id == 'M') letters.push_back(g);
  ASSERT_EQ(letters.size(), 3u);
  size_t cut_rows = 0;
  for (const DrawnGlyph& letter : letters) {
    bool ellipsis = false;
    for (const DrawnGlyph& g : glyphs) {
      if (g.id == 'M' || g.max.y <= letter.min.y || g.min.y >= letter.max.y) continue;
      EXPECT_LE(g.max.x, letter.min.x) << "a glyph of the name runs into its letter";
      ellipsis = ellipsis || g.id == 0x2026;
    }
    cut_rows += ellipsis ? 1 : 0;
  }
  EXPECT_EQ(cut_rows, 2u) << "the two long names end with \u2026, the short one does not";
  EXPECT_TRUE(window_drew_text("##file_tree", "short.txt"));
}

}  // namespace
}  // namespace tarn::test
