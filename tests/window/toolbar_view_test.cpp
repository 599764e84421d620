// The toolbar in whole headless frames, clicked through the mouse: the save rule, the toggles,
// the selected look, the drag areas and the settings button at the right end.
#include "window/toolbar_view.h"

#include <gtest/gtest.h>

#include "support/bar_row.h"
#include "document/document_edit.h"
#include "window/open_path.h"
#include "support/fixtures.h"
#include "folding/folding.h"

namespace tarn::test {
namespace {

constexpr const char* TOOLBAR = "toolbar##panel";

struct Toolbar : ::testing::Test {
  TempDir dir;
  TempDir home;
  ScopedHome scoped{home.path()};
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};
  void SetUp() override {
    ui.attach(app);
    frames();
  }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }

  // The row's labels in order as drawn now ("" for a separator).
  std::vector<std::string> labels() const {
    return {"\u26A1 Commands", "", "\U0001F4C2 Open", "\U0001F4C1 Folder", "\U0001F4BE Save", "",
            "\U0001F50D Find", "\U0001F50E Search", "\U0001F3AF Quick Open", "",
            app.layout.split_view ? "\u25EB Split [ON]" : "\u25EB Split",
            app.terminal.visible ? "\U0001F4BB Terminal [ON]" : "\U0001F4BB Terminal",
            app.layout.sidebar_visible ? "\u25E7 Sidebar" : "\u25E8 Sidebar"};
  }
  RowWalker row_start() const {
    ImGuiWindow* w = ImGui::FindWindowByName(TOOLBAR);
    EXPECT_NE(w, nullptr);
    RowWalker r;
    r.x = w->DC.CursorStartPos.x;
    r.y = w->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2.0f;
    r.spacing = TOOLBAR_ITEM_SPACING;
    return r;
  }
  // The centre of the button labelled `label`; with the first drag area unless full screen.
  ImVec2 centre_of(const std::string& label) {
    RowWalker r = row_start();
    if (!ui.window().fullscreen) r.next(TOOLBAR_LEFT_DRAG_WIDTH);
    for (const std::string& l : labels()) {
      ImVec2 c = r.next(l.empty() ? 5.0f : button_w(l));
      if (l == label) return c;
    }
    ADD_FAILURE() << "no button " << label;
    return ImVec2(-1, -1);
  }
  void click(const std::string& label) {
    click_with(ui, [&] { ui.frame(app); }, centre_of(label), item_id(TOOLBAR, label));
  }
  void double_click(ImVec2 pos) {
    ui.mouse_move(pos.x, pos.y);
    ui.frame(app);
    for (int i = 0; i < 2; ++i) {
      ui.mouse_button(0, true);
      ui.frame(app);
      ui.mouse_button(0, false);
      ui.frame(app);
    }
  }
};

TEST_F(Toolbar, SaveFollowsTheActiveDocument) {
  // The untitled start-up document can be saved (the dialog would ask for a path).
  EXPECT_TRUE(app.active().path == std::nullopt);
  auto file = dir.write("a.txt", "alpha\n");
  open_path(app, file);
  frames();
  click("\U0001F4BE Save");  // disabled: nothing happens
  EXPECT_FALSE(is_modified(app.active()));
  EXPECT_EQ(read_file(file), "alpha\n");
  const std::string before = app.status_message;

  edit_document_text(app.active(), 0, 0, "x");
  frames();
  click("\U0001F4BE Save");
  EXPECT_EQ(read_file(file), "xalpha\n");
  EXPECT_EQ(app.status_message.rfind("Saved ", 0), 0u) << app.status_message;
  EXPECT_NE(app.status_message, before);
}

TEST_F(Toolbar, SplitToggleAndItsSelectedLabel) {
  app.documents.push_back(new_untitled_document());
  activate_position(app, 0);
  app.layout.split_document = app.documents[0].id;
  frames();
  click("\u25EB Split");
  EXPECT_TRUE(app.layout.split_view);
  EXPECT_EQ(app.layout.split_document, app.documents[1].id);
  frames();
  ImGuiID on_id = item_id(TOOLBAR, "\u25EB Split [ON]");
  click("\u25EB Split [ON]");
  EXPECT_NE(on_id, 0u);
  EXPECT_FALSE(app.layout.split_view);
}

TEST_F(Toolbar, SearchOpensAndClosesQuickOpenResets) {
  click("\U0001F50E Search");
  EXPECT_TRUE(app.project_search.open);
  click("\U0001F50E Search");
  EXPECT_FALSE(app.project_search.open);

  click("\U0001F3AF Quick Open");
  EXPECT_TRUE(app.quick_open.open);
  app.quick_open.query = "abc";
  app.quick_open.selected = 2;
  click("\U0001F3AF Quick Open");
  EXPECT_TRUE(app.quick_open.open);
  EXPECT_EQ(app.quick_open.query, "");
  EXPECT_EQ(app.quick_open.selected, 0u);
}

TEST_F(Toolbar, FindSidebarAndCommands) {
  click("\U0001F50D Find");
  EXPECT_TRUE(app.find.bar_visible);
  frames();
  click("\U0001F50D Find");
  EXPECT_FALSE(app.find.bar_visible);

  const bool shown = app.layout.sidebar_visible;
  click(shown ? "\u25E7 Sidebar" : "\u25E8 Sidebar");
  EXPECT_EQ(app.layout.sidebar_visible, !shown);
  frames();
  click(!shown ? "\u25E7 Sidebar" : "\u25E8 Sidebar");
  EXPECT_EQ(app.layout.sidebar_visible, shown);

  click("\u26A1 Commands");
  EXPECT_TRUE(app.palette.open);
  EXPECT_FALSE(app.palette.results.empty());
}

TEST_F(Toolbar, TerminalButtonShowsAndHidesTheDrawer) {
  click("\U0001F4BB Terminal");
  EXPECT_TRUE(app.terminal.visible);
  EXPECT_TRUE(app.terminal.focused);
  frames();
  click("\U0001F4BB Terminal [ON]");
  EXPECT_FALSE(app.terminal.visible);
  EXPECT_FALSE(app.terminal.focused);
}

TEST_F(Toolbar, DoubleClickOnTheEmptyAreasMaximisesAndRestores) {
  RowWalker r = row_start();
  ImVec2 left = r.next(TOOLBAR_LEFT_DRAG_WIDTH);
  double_click(left);
  EXPECT_TRUE(ui.window().maximized);
  EXPECT_FALSE(app.windows.settings_open);
  // The second area: between the sidebar button and the settings button.
  ImGuiWindow* w = ImGui::FindWindowByName(TOOLBAR);
  ASSERT_NE(w, nullptr);
  double_click(ImVec2(w->Pos.x + w->Size.x - 200, left.y));
  EXPECT_FALSE(ui.window().maximized);
  // A drag asks the window host once per press (a no-op on Linux).
  ui.mouse_move(left.x, left.y);
  ui.frame(app);
  ui.mouse_button(0, true);
  ui.frame(app);
  for (int i = 1; i <= 4; ++i) {
    ui.mouse_move(left.x + 10.0f * i, left.y);
    ui.frame(app);
  }
  ui.mouse_button(0, false);
  ui.frame(app);
  EXPECT_EQ(ui.window().drags, 1);
}

TEST_F(Toolbar, FullScreenStartsWithCommands) {
  ui.window().fullscreen = true;
  frames();
  RowWalker r = row_start();
  ImVec2 first = r.next(button_w("\u26A1 Commands"));
  click_with(ui, [&] { ui.frame(app); }, first, item_id(TOOLBAR, "\u26A1 Commands"));
  EXPECT_TRUE(app.palette.open);
}

TEST_F(Toolbar, SettingsButtonSitsAtTheRightEndAtAnyWidth) {
  // At 935 points the sidebar button leaves less than 90 points, yet room for the button; at
  // 700 and 400 the buttons before it do not fit, and it still sits whole at the right end,
  // above whatever of the row runs under it.
  for (float width : {1100.0f, 935.0f, 700.0f, 400.0f}) {
    SCOPED_TRACE(width);
    AppState a = make_test_app();
    HeadlessUi narrow(width, 500);
    narrow.attach(a);
    a.layout.sidebar_visible = true;
    for (int i = 0; i < 3; ++i) narrow.frame(a);
    ImGuiWindow* w = ImGui::FindWindowByName(TOOLBAR);
    ASSERT_NE(w, nullptr);
    const std::string label = "\u2699 Settings";
    const float right = w->Pos.x + w->Size.x - 10.0f;  // the inner margin
    ImVec2 centre(right - button_w(label) / 2.0f, w->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2.0f);
    click_with(narrow, [&] { narrow.frame(a); }, centre, item_id(TOOLBAR, label));
    EXPECT_TRUE(a.windows.settings_open);
    // With 90 points or less to spare there is no second drag area.
    ImGuiID right_area = w->GetID("##drag_right");
    bool has_right_area = false;
    for (float x = w->Pos.x + 10; x < right - button_w(label); x += 6) {
      narrow.mouse_move(x, centre.y);
      narrow.frame(a);
      has_right_area = has_right_area || ImGui::GetCurrentContext()->HoveredId == right_area;
    }
    RowWalker r;
    r.spacing = TOOLBAR_ITEM_SPACING;
    r.x = w->DC.CursorStartPos.x;
    r.next(TOOLBAR_LEFT_DRAG_WIDTH);
    for (const std::string& l : labels()) r.next(l.empty() ? 5.0f : button_w(l));
    const float spare = right - (r.x + TOOLBAR_ITEM_SPACING);
    EXPECT_EQ(has_right_area, spare > TOOLBAR_RIGHT_RESERVE) << "spare " << spare;
    EXPECT_EQ(has_right_area, width == 1100.0f) << "spare " << spare;
  }
}

}  // namespace
}  // namespace tarn::test
