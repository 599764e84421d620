// The floating windows: titles (the keys written for the key map), fixed places and sizes.
#include <gtest/gtest.h>

#include "support/frame_driver.h"
#include "platform/keys/keys.h"

namespace tarn::test {
namespace {

// One window's expected look. The id begins with "###" because ImGui derives a window's identity
// from that part alone, so the title before it can change with the key map.
struct Placement {
  const char* id;
  void (*open)(AppState&);
  const char* mac_title;
  const char* linux_title;
  // Each x centres the window: Fuzzy Finder is 560 wide, so (1100 - 560) / 2 = 270.
  float x, y, w, h;   // x from an inner width of 1100
  // These values match centring in a width of 1000: (1000 - 560) / 2 = 220 for Fuzzy Finder.
  float fallback_x;   // before the window system reported a size
};

// The openers capture nothing, which lets them convert to the plain function pointer in Placement.
// A new row is picked up by both tests that loop over the table.
const Placement FIXED[] = {
    {"###quick_open", [](AppState& a) { a.quick_open.open = true; }, "Fuzzy Finder (\u2318P)", "Fuzzy Finder (Ctrl+P)", 270, 70, 560, 400, 220},
    {"###palette", [](AppState& a) { a.palette.open = true; }, "Command Palette (\u2318\u21E7P)",
     "Command Palette (Ctrl+Shift+P)", 260, 70, 580, 420, 210},
    {"###go_to_line", [](AppState& a) { a.windows.goto_line_open = true; }, "Go to Line (Ctrl+G)", "Go to Line (Ctrl+G)", 370, 90, 360, 110, 320},
    {"###branch_switcher", [](AppState& a) { a.git_panel.branch_switcher_open = true; }, "Switch Git Branch (\u2318\u21E7B)",
     "Switch Git Branch (Ctrl+Shift+B)", 310, 75, 480, 340, 260},
};

// The titles carry the keys of the command that opens the window, as each key map writes them.
std::string expected_title(const AppState& app, const Placement& p) {
  // Any key map other than Linux gets the mac title.
  return app.ui.key_map == KeyMapKind::Linux ? p.linux_title : p.mac_title;
}

TEST(FloatingWindows, FixedPlacesAndSizes) {
  for (const auto& p : FIXED)
  for (KeyMapKind map : {KeyMapKind::Linux, KeyMapKind::MacOS}) {
    // A new app and interface for each pair of window and key map keeps one opened window from
    // showing up in the next round.
    AppState app = make_test_app();
    app.ui.key_map = map;
    HeadlessUi ui(1100, 720);
    ui.attach(app);
    p.open(app);
    ui.frame(app);
    ui.frame(app);
    ImGuiWindow* w = find_window(p.id);
    ASSERT_NE(w, nullptr) << p.id;
    EXPECT_TRUE(w->Active) << p.id;
    // ImGui keeps the whole string in Name, so title and id are joined, as in "Go to Line
    // (Ctrl+G)###go_to_line".
    EXPECT_EQ(std::string(w->Name), expected_title(app, p) + p.id);
    EXPECT_EQ(w->Pos.x, p.x) << p.id;
    EXPECT_EQ(w->Pos.y, p.y) << p.id;
    EXPECT_EQ(w->Size.x, p.w) << p.id;
    EXPECT_EQ(w->Size.y, p.h) << p.id;
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoMove);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoResize);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoCollapse);
  }
}

TEST(FloatingWindows, FallbackPlaceBeforeTheWindowReportsItsSize) {
  for (const auto& p : FIXED) {
    AppState app = make_test_app();
    HeadlessUi ui(1100, 720);
    ui.attach(app);
    // Clearing the size before the first frame makes the window take its fallback place, though
    // the interface itself is 1100 wide.
    app.repaint_handle->set_inner_size(std::nullopt);
    p.open(app);
    ui.frame(app);
    ImGuiWindow* w = find_window(p.id);
    ASSERT_NE(w, nullptr) << p.id;
    EXPECT_EQ(w->Pos.x, p.fallback_x) << p.id;
  }
}

TEST(FloatingWindows, MovableWindows) {
  AppState app = make_test_app();
  HeadlessUi ui(1100, 720);
  ui.attach(app);
  app.project_search.open = true;
  app.windows.settings_open = true;
  app.windows.about_open = true;
  // All three windows are open together and share these frames.
  for (int i = 0; i < 3; ++i) ui.frame(app);
  ImGuiWindow* search = find_window("###project_search");
  ASSERT_NE(search, nullptr);
  // No key map is chosen in this test, so the expected keys follow the one make_test_app() leaves
  // set.
  EXPECT_EQ(std::string(search->Name),
            "Find in Project (Ctrl+Shift+F)###project_search");
  EXPECT_EQ(search->Size.x, 700);
  EXPECT_EQ(search->Size.y, 480);
  EXPECT_FALSE(search->Flags & ImGuiWindowFlags_NoMove);
  EXPECT_FALSE(search->Flags & ImGuiWindowFlags_NoResize);

  ImGuiWindow* settings = find_window("###settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(std::string(settings->Name), "Settings (Ctrl+,)###settings");
  EXPECT_EQ(settings->Size.x, 420);
  EXPECT_FALSE(settings->Flags & ImGuiWindowFlags_NoResize);

  ImGuiWindow* about = find_window("###about");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(std::string(about->Name), "About Tarn###about");
  EXPECT_EQ(about->Size.x, 380);
  // Unlike the other two, this window must refuse resizing.
  EXPECT_TRUE(about->Flags & ImGuiWindowFlags_NoResize);
}

TEST(FloatingWindows, ClosedWindowsAreNotDrawn) {
  AppState app = make_test_app();
  HeadlessUi ui(1100, 720);
  ui.attach(app);
  app.windows.goto_line_open = true;
  // The window has to be drawn once first, so that the next frame tests closing it and not merely
  // never opening it.
  ui.frame(app);
  app.windows.goto_line_open = false;
  ui.frame(app);
  // ImGui keeps its record of a window after drawing stops, so the check is whether it is shown,
  // not whether it can be found.
  EXPECT_FALSE(window_shown("###go_to_line"));
}

}  // namespace
}  // namespace tarn::test
