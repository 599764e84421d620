// The panel layout of a whole frame: where each panel sits, the size ranges of the sidebar and
// the drawer, dragging an inner edge, and sizes remembered from frame to frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "support/frame_driver.h"
#include "support/ui_test_frame.h"
#include "window/session.h"

namespace tarn::test {
namespace {

struct Rect {
  float x0, y0, x1, y1;
};

Rect rect_of(const char* name) {
  ImGuiWindow* w = find_window(name);
  EXPECT_NE(w, nullptr) << name;
  if (!w) return {};
  return {w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y};
}

struct Layout : ::testing::Test {
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};
  void SetUp() override { ui.attach(app); }
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
};

TEST_F(Layout, PanelsTileTheWindow) {
  app.layout.sidebar_visible = true;
  app.terminal.visible = true;
  app.find.bar_visible = true;
  frames();
  Rect toolbar = rect_of("toolbar##panel"), status = rect_of("status_bar##panel"), drawer = rect_of("drawer##panel"),
       sidebar = rect_of("sidebar##panel"), tabs = rect_of("tab_strip##panel"), find = rect_of("find_bar##panel"),
       central = rect_of("central##panel");
  // Top to bottom at full width: toolbar ... status bar, drawer (the first bottom panel lowest).
  EXPECT_EQ(toolbar.y0, 0);
  EXPECT_EQ(toolbar.x0, 0);
  EXPECT_EQ(toolbar.x1, 1100);
  EXPECT_EQ(drawer.y1, 720);
  EXPECT_EQ(status.y1, drawer.y0);
  EXPECT_EQ(status.x1, 1100);
  // The sidebar fills the height between them; the rest lies to its right.
  EXPECT_EQ(sidebar.x0, 0);
  EXPECT_EQ(sidebar.y0, toolbar.y1);
  EXPECT_EQ(sidebar.y1, status.y0);
  EXPECT_EQ(tabs.x0, sidebar.x1);
  EXPECT_EQ(tabs.y0, toolbar.y1);
  EXPECT_EQ(find.x0, sidebar.x1);
  EXPECT_EQ(find.y1, status.y0);
  EXPECT_EQ(central.x0, sidebar.x1);
  EXPECT_EQ(central.y0, tabs.y1);
  EXPECT_EQ(central.y1, find.y0);
  EXPECT_EQ(central.x1, 1100);
  // A fixed panel is as high as its content plus its margins.
  ImGuiWindow* tw = find_window("toolbar##panel");
  EXPECT_GT(toolbar.y1 - toolbar.y0, 12.0f);
  EXPECT_EQ(tw->WindowPadding.x, 10.0f);
  EXPECT_EQ(tw->WindowPadding.y, 6.0f);
}

TEST_F(Layout, HiddenPanelsTakeNoSpace) {
  app.layout.sidebar_visible = false;
  app.terminal.visible = false;
  app.find.bar_visible = false;
  frames();
  Rect status = rect_of("status_bar##panel"), tabs = rect_of("tab_strip##panel"), central = rect_of("central##panel");
  EXPECT_EQ(status.y1, 720);
  EXPECT_EQ(tabs.x0, 0);
  EXPECT_EQ(central.x0, 0);
  EXPECT_EQ(central.y1, status.y0);
  EXPECT_FALSE(window_shown("sidebar##panel"));
  EXPECT_FALSE(window_shown("drawer##panel"));
  EXPECT_FALSE(window_shown("find_bar##panel"));
}

TEST_F(Layout, SizeRangesOfSidebarAndDrawer) {
  struct Case {
    float sidebar, drawer, sidebar_drawn, drawer_drawn;
  } cases[] = {{1000, 50, 600, 120}, {100, 900, 140, 600}, {300, 200, 300, 200}};
  for (const auto& c : cases) {
    AppState a = make_test_app();
    HeadlessUi fresh;
    fresh.attach(a);
    a.layout.sidebar_width = c.sidebar;
    a.terminal.height = c.drawer;
    a.terminal.visible = true;
    fresh.frame(a);
    fresh.frame(a);
    Rect s = rect_of("sidebar##panel"), d = rect_of("drawer##panel");
    EXPECT_EQ(s.x1 - s.x0, c.sidebar_drawn) << c.sidebar;
    EXPECT_EQ(d.y1 - d.y0, c.drawer_drawn) << c.drawer;
  }
}

TEST_F(Layout, DraggingTheSidebarEdgeResizesAndIsRemembered) {
  app.layout.sidebar_width = 230;
  frames();
  Rect s = rect_of("sidebar##panel");
  ASSERT_EQ(s.x1, 230);
  float y = (s.y0 + s.y1) / 2;
  ui.mouse_move(s.x1 - 2, y);
  ui.frame(app);
  ui.mouse_button(0, true);
  ui.frame(app);
  ui.mouse_move(350, y);
  ui.frame(app);
  ui.mouse_move(800, y);  // beyond the range: held at 600
  ui.frame(app);
  ui.mouse_button(0, false);
  frames();
  EXPECT_EQ(rect_of("sidebar##panel").x1, 600);
  // Dragging back inside the range follows the pointer.
  ui.mouse_move(599, y);
  ui.frame(app);
  ui.mouse_button(0, true);
  ui.frame(app);
  ui.mouse_move(321, y);
  ui.frame(app);
  ui.mouse_button(0, false);
  ui.mouse_move(900, 400);
  frames();
  EXPECT_EQ(rect_of("sidebar##panel").x1, 321);
  // Hiding and showing the sidebar keeps the size.
  app.layout.sidebar_visible = false;
  frames(1);
  app.layout.sidebar_visible = true;
  frames();
  EXPECT_EQ(rect_of("sidebar##panel").x1, 321);
  EXPECT_EQ(app.layout.sidebar_width, 321.0f);
}

TEST_F(Layout, SavedSidebarWidthIsTheShownWidthAcrossRestarts) {
  // A width from the saved file is drawn, saved again and read back at each restart: what is
  // saved is what was shown, and it never drifts.
  for (float start : {230.0f, 287.5f, 600.0f}) {
    float saved = start;
    std::optional<float> first_shown;
    for (int restart = 0; restart < 3; ++restart) {
      AppState a = make_test_app();
      HeadlessUi fresh{1100, 720};
      fresh.attach(a);
      a.layout.sidebar_width = saved;
      fresh.frame(a);
      fresh.frame(a);
      Rect s = rect_of("sidebar##panel");
      const float shown = s.x1 - s.x0;
      if (!first_shown) first_shown = shown;
      EXPECT_NEAR(shown, start, 1.0f) << start;
      EXPECT_EQ(shown, *first_shown) << start << " restart " << restart;
      saved = session_from_app(a).sidebar_width;
      EXPECT_EQ(saved, shown) << start << " restart " << restart;
    }
  }
}

TEST_F(Layout, AWindowTooSmallForThePanelsNarrowsThemOnlyWhileItIsSmall) {
  TempDir dir;
  open_path(app, dir.write("notes.md", "# Notes\n\nSome text.\n"));
  ASSERT_EQ(app.active().markdown_mode, MarkdownMode::Split);
  const std::string preview_name = "md_preview" + std::to_string(app.active().id.value) + "_";
  app.layout.sidebar_width = 230;
  app.terminal.visible = true;
  app.terminal.height = 300;
  frames();
  // The preview column dragged to 400 points.
  ImGuiWindow* preview = drawn_window(preview_name.c_str());
  ASSERT_NE(preview, nullptr);
  const float right = preview->Pos.x + preview->Size.x, y = preview->Pos.y + preview->Size.y / 2;
  ui.mouse_move(preview->Pos.x + 2, y);
  ui.frame(app);
  ui.mouse_button(0, true);
  ui.frame(app);
  ui.mouse_move(right - 400, y);
  ui.frame(app);
  ui.mouse_button(0, false);
  ui.mouse_move(600, 5);
  frames();
  ASSERT_EQ(drawn_window(preview_name.c_str())->Size.x, 400.0f);
  ASSERT_EQ(rect_of("drawer##panel").y1 - rect_of("drawer##panel").y0, 300.0f);

  // Smaller and smaller, down to a window narrower than any panel's least size, and back.
  for (const auto& [w, h] : {std::pair{700.0f, 500.0f}, {300.0f, 200.0f}, {120.0f, 90.0f}, {20.0f, 12.0f}}) {
    ui.resize(app, w, h);
    frames();
    Rect s = rect_of("sidebar##panel");
    EXPECT_LE(s.x1 - s.x0, w) << w;
    EXPECT_EQ(app.layout.sidebar_width, 230.0f) << w;
  }
  ui.resize(app, 1100, 720);
  frames();
  Rect s = rect_of("sidebar##panel"), d = rect_of("drawer##panel");
  EXPECT_EQ(s.x1 - s.x0, 230.0f);
  EXPECT_EQ(app.layout.sidebar_width, 230.0f);
  EXPECT_EQ(session_from_app(app).sidebar_width, 230.0f);
  EXPECT_EQ(d.y1 - d.y0, 300.0f);
  ImGuiWindow* shown = drawn_window(preview_name.c_str());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Size.x, 400.0f);
}

TEST_F(Layout, DraggingTheDrawerEdge) {
  app.terminal.visible = true;
  app.terminal.height = 200;
  frames();
  Rect d = rect_of("drawer##panel");
  ASSERT_EQ(d.y0, 520);
  ui.mouse_move(600, d.y0 + 2);
  ui.frame(app);
  ui.mouse_button(0, true);
  ui.frame(app);
  ui.mouse_move(600, 420);
  ui.frame(app);
  ui.mouse_button(0, false);
  ui.mouse_move(600, 100);
  frames();
  EXPECT_EQ(rect_of("drawer##panel").y0, 420);
}

TEST_F(Layout, SplitPaneShowsBesideTheActiveDocument) {
  TempDir dir;
  open_path(app, dir.write("a.txt", "a\n"));
  open_path(app, dir.write("b.txt", "b\n"));
  app.layout.split_view = true;
  app.layout.split_document = app.active_document;
  frames();
  EXPECT_NE(app.layout.split_document, app.active_document);
  EXPECT_TRUE(app.layout.split_view);
  ImGuiWindow* central = find_window("central##panel");
  ASSERT_NE(central, nullptr);
  bool found = false;
  for (ImGuiWindow* child : central->DC.ChildWindows) {
    if (std::string(child->Name).find("split_pane##panel") == std::string::npos) continue;
    found = child->Active;
    // Default width: half of the central area's inner width less 4, within 180..(width - 180).
    float inner = central->Size.x - 16;
    EXPECT_NEAR(child->Size.x, (inner - 8) / 2, 1.0f);
  }
  EXPECT_TRUE(found);
}

// How many split panes the last frame drew, wherever in the window they sit (a child window's
// name is its parent's, "/", its own: the pane's own children are not counted).
size_t shown_split_panes() {
  size_t n = 0;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    const std::string name = w->Name;
    const std::string own = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    if (w->Active && !w->Hidden && own.rfind("split_pane##panel", 0) == 0) ++n;
  }
  return n;
}

TEST_F(Layout, NoSplitPaneWithOneDocument) {
  // Two documents: the pane shows, so the look-up below can see it.
  while (app.documents.size() < 2) app.documents.push_back(new_untitled_document());
  app.layout.split_view = true;
  frames();
  ASSERT_EQ(shown_split_panes(), 1u);
  // One document: no pane, while the toggle stays on for when a second one opens.
  while (app.documents.size() > 1) app.documents.pop_back();
  activate_position(app, 0);
  frames();
  EXPECT_TRUE(app.layout.split_view);
  EXPECT_EQ(shown_split_panes(), 0u);
}

}  // namespace
}  // namespace tarn::test
