// The sidebar without a project folder, in whole headless frames: the start screen's two
// buttons and its short lists of recent projects and files, and a recent project opened from
// it (without saving the session).
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <filesystem>
#include <string>

#include "support/frame_driver.h"
#include "support/glyph_quads.h"
#include "ui/glyphs/glyphs.h"
#include "window/session.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Runs the sidebar without a project root in whole headless frames and reads back the text its
// window drew. The scoped home is set up before the app is made, so the members' order matters;
// SetUp then clears the root and the recent lists and shows the sidebar. Tests change app.recent,
// call frames() so the panel is drawn from the new state, and then look for text or press a button
// with click().
struct StartScreen : ::testing::Test {
  TempDir home_dir;
  ScopedHome home{home_dir.path()};
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui;
  void SetUp() override {
    ui.attach(app);
    app.root.reset();
    app.recent = RecentLists{};
    app.layout.sidebar_visible = true;
  }
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
  // Moves the pointer down the sidebar until the button is hovered, then clicks it.
  bool click(const std::string& list, int index, const std::string& label) {
    ImGuiWindow* w = nullptr;
    for (ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
      if (std::string(win->Name).find("sidebar##panel") != std::string::npos && win->Active) w = win;
    if (!w) return false;
    // Rebuilds the button's ID as nested ID scopes hash it: list name, then the bytes of the
    // index, then the label passed through display(). If the panel nests its scopes differently,
    // the scan below finds nothing and returns false.
    ImGuiID seed = ImHashStr(list.c_str(), 0, w->ID);
    seed = ImHashData(&index, sizeof(index), seed);
    const ImGuiID id = ImHashStr(display(label).c_str(), 0, seed);
    // The button's place is not computed but searched for: HoveredId follows the pointer only
    // after a frame, so each step of 4 points draws one.
    for (float y = w->InnerRect.Min.y + 2; y < w->InnerRect.Max.y; y += 4) {
      ui.mouse_move(w->InnerRect.Min.x + 20, y);
      ui.frame(app);
      if (ImGui::GetCurrentContext()->HoveredId != id) continue;
      ui.mouse_button(0, true);
      ui.frame(app);
      ui.mouse_button(0, false);
      ui.frame(app);
      return true;
    }
    return false;
  }
};

TEST_F(StartScreen, TwoButtonsAndTheNewestRecentProjectsAndFiles) {
  frames();
  EXPECT_TRUE(window_drew_text("sidebar##panel", "OpenFolder"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "OpenFile"));
  EXPECT_FALSE(window_drew_text("sidebar##panel", "RECENT"));

  for (int i = 0; i < 9; ++i) app.recent.projects.push_back(dir / ("project-" + std::string(1, char('a' + i))));
  // Nine projects (a to i) and twelve files (a to l) overfill both lists: the sixth project, f,
  // and the eighth file, h, are the last ones shown.
  for (int i = 0; i < 12; ++i) app.recent.files.push_back(dir / ("file-" + std::string(1, char('a' + i)) + ".txt"));
  frames();
  EXPECT_TRUE(window_drew_text("sidebar##panel", "RECENTPROJECTS"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "RECENTFILES"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "project-f"));
  EXPECT_FALSE(window_drew_text("sidebar##panel", "project-g"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "file-h.txt"));
  EXPECT_FALSE(window_drew_text("sidebar##panel", "file-i.txt"));
}

TEST_F(StartScreen, ARecentProjectOpensAtOnceWithoutSavingTheSession) {
  const fs::path project = dir / "work";
  fs::create_directories(project);
  app.recent.projects = {project};
  frames();
  ASSERT_TRUE(click("projects", 0, "\U0001F4C1 work"));
  frames();
  ASSERT_TRUE(app.root);
  EXPECT_EQ(*app.root, project);
  const auto session = session_file_path();
  ASSERT_TRUE(session);
  EXPECT_FALSE(fs::exists(*session));
  EXPECT_FALSE(window_drew_text("sidebar##panel", "RECENTPROJECTS"));
}

}  // namespace
}  // namespace tarn::test
