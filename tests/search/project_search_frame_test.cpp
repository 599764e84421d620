// The project-search window in whole headless frames: a hit clicked in the list opens its file
// with the caret at the start of the hit's line, as the user sees it.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "support/frame_driver.h"
#include "support/ui_test_frame.h"
#include "window/background.h"
#include "window/project_search_actions.h"

namespace tarn::test {
namespace {

ImGuiWindow* results_list() { return drawn_window("##project_search_results"); }

TEST(ProjectSearchFrame, AClickedHitPutsTheCaretAtTheStartOfItsLine) {
  TempDir home;
  ScopedHome scoped{home.path()};
  TempDir dir;
  // The hit stands in the middle of line 3, after indentation; lines end in "\r\n".
  const auto file = dir.write("notes.txt", "one\r\ntwo\r\n    the needle here\r\nfour\r\n");
  AppState app = make_test_app();
  HeadlessUi ui(1100, 720);
  ui.attach(app);
  app.root = dir.path();
  app.project_search.open = true;
  app.project_search.query = "needle";
  act_on_project_search(app, {true, false, std::nullopt});
  ASSERT_TRUE(eventually([&] {
    ui.frame(app);
    return !app.project_search.running && results_list() != nullptr;
  }));
  ASSERT_EQ(app.project_search.results.size(), 1u);
  ASSERT_EQ(app.project_search.results[0].column, 8u);

  ImGuiWindow* list = results_list();
  const float row = ImGui::GetTextLineHeightWithSpacing();
  click_at(ui, app, ImVec2(list->Pos.x + 40.0f, list->Pos.y + 0.5f * row));
  ui.frame(app);

  EXPECT_FALSE(app.project_search.open);
  ASSERT_TRUE(app.active().path);
  EXPECT_EQ(*app.active().path, std::filesystem::canonical(file));
  const EditorState& st = app.editors[app.active().id];
  EXPECT_EQ(st.anchor, 10u) << "the first byte of line 3";
  EXPECT_EQ(st.cursor, 11u) << "one character selected (the find bar's query is empty)";
  stop_background_work(app);
}

}  // namespace
}  // namespace tarn::test
