// The tab strip in whole headless frames: the tab's layout and look, the close button and the
// 2-point reach around it, middle and double clicks, the context menu, a click on a menu lying
// over another tab's close button, the "+" button, hover texts and sideways scrolling.
#include "tabs/tab_strip_view.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <filesystem>
#include <string>

#include "app/headless.h"
#include "document/document_edit.h"
#include "window/open_path.h"
#include "tabs/tab_requests.h"
#include "support/fake_save_dialog.h"
#include "window/session.h"
#include "support/fixtures.h"
#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/widgets.h"
#include "folding/folding.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// The strip's layout as the text fixes it: 10/5-point margins, 6 points between a tab's items,
// 4 between tabs, a close box of at least 16 × 16 for "×" at 13 points.
float text_w(const std::string& s, float size = 0) {
  ImFont* font = ui::ui_font();
  const float px = size > 0 ? size : font->FontSize;
  return IM_FLOOR(font->CalcTextSizeA(px, FLT_MAX, 0.0f, display(s).c_str()).x + 0.99999f);
}

struct TabGeometry {
  ImRect tab;
  ImRect close;
};

struct TabStrip : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};

  void SetUp() override {
    ui.attach(app);
    app.layout.sidebar_visible = false;
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
  size_t open(const std::string& name, const std::string& text = "text\n") {
    open_path(app, dir.write(name, text));
    return active_position(app);
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const Document& d : app.documents) out.push_back(document_title(d));
    return out;
  }

  ImGuiWindow* strip() const {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (ImGuiWindow* w : g.Windows)
      if (w->ParentWindow && std::string(w->Name).find(TAB_STRIP_SCROLL_ID) != std::string::npos) return w;
    return nullptr;
  }
  ImGuiID tab_seed(size_t i) const {
    const int n = static_cast<int>(app.documents[i].id.value);
    return ImHashData(&n, sizeof(n), strip()->ID);
  }
  ImGuiID close_id(size_t i) const { return ImHashStr("##close", 0, tab_seed(i)); }
  ImGuiID tab_id(size_t i) const { return ImHashStr("##tab", 0, tab_seed(i)); }
  ImGuiID plus_id() const { return ImHashStr("##new_tab", 0, strip()->ID); }

  static float font_size() { return ui::ui_font()->FontSize; }
  float row_height() const {
    const float close_h = 16.0f;  // "×" at 13 points fits in its 16-point box
    const float tab_h = std::max(font_size(), close_h) + 10.0f;
    const float frame_h = font_size() + 2.0f * ImGui::GetStyle().FramePadding.y;
    return std::max({frame_h, tab_h, 20.0f});
  }
  TabGeometry geometry(size_t index) const {
    ImGuiWindow* w = strip();
    float x = w->DC.CursorStartPos.x;
    const float top = w->DC.CursorStartPos.y;
    TabGeometry g;
    for (size_t i = 0; i <= index; ++i) {
      const Document& d = app.documents[i];
      const float close_w = std::max(16.0f, text_w("\u00D7", 13.0f));
      const float inner_h = std::max(font_size(), 16.0f);
      float w_inner = text_w(document_title(d)) + 6.0f + close_w;
      if (is_modified(d)) w_inner += text_w("\u25CF") + 6.0f;
      const ImVec2 min(x, IM_FLOOR(top + (row_height() - (inner_h + 10.0f)) * 0.5f));
      g.tab = ImRect(min, ImVec2(min.x + w_inner + 20.0f, min.y + inner_h + 10.0f));
      const ImVec2 cmin(g.tab.Max.x - 10.0f - close_w, g.tab.Min.y + 5.0f);
      g.close = ImRect(cmin, ImVec2(cmin.x + close_w, cmin.y + 16.0f));
      x = g.tab.Max.x + 4.0f;
    }
    return g;
  }

  void move(ImVec2 p) {
    ui.mouse_move(p.x, p.y);
    frame();
  }
  void press_release(int button) {
    ui.mouse_button(button, true);
    frame();
    ui.mouse_button(button, false);
    frame();
  }
  void click(ImVec2 p, int button = 0) {
    move(p);
    press_release(button);
  }
  // A secondary click, and one more frame for the menu to take its size and place.
  void open_menu(ImVec2 p) {
    click(p, 1);
    frame();
  }
  ImGuiID hovered() const { return ImGui::GetCurrentContext()->HoveredId; }
};

TEST_F(TabStrip, TabsAreLaidOutAsFramedRows) {
  open("a.txt");
  open("bb.txt");
  frame(2);
  ASSERT_NE(strip(), nullptr);
  for (size_t i = 0; i < 2; ++i) {
    const TabGeometry g = geometry(i);
    move(g.close.GetCenter());
    EXPECT_EQ(hovered(), close_id(i)) << i;
    move(ImVec2(g.tab.Min.x + 1, g.tab.GetCenter().y));
    EXPECT_EQ(hovered(), tab_id(i)) << i;
    // (The panel's 1-point outline clips the tab's lowest row.)
    move(ImVec2(g.tab.Max.x - 1, g.tab.Max.y - 2));
    EXPECT_EQ(hovered(), tab_id(i)) << i;
  }
  // "+" comes 4 + 2 points after the last tab.
  const TabGeometry last = geometry(1);
  move(ImVec2(last.tab.Max.x + 6.0f + 2.0f, strip()->DC.CursorStartPos.y + row_height() / 2));
  EXPECT_EQ(hovered(), plus_id());
  move(ImVec2(last.tab.Max.x + 2.0f, strip()->DC.CursorStartPos.y + row_height() / 2));
  EXPECT_EQ(hovered(), 0u);
  // The strip's scroll area takes the panel's full width.
  ImGuiWindow* panel = ImGui::FindWindowByName("tab_strip##panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(strip()->Size.x, panel->ContentRegionRect.GetWidth());
}

// The active tab alone is filled with the panel colour and outlined.
TEST_F(TabStrip, OnlyTheActiveTabHasAFrame) {
  open("a.txt");
  open("b.txt");
  activate_position(app, 0);
  frame(2);
  const UiStyle& s = ui::style();
  const ImU32 fill = ui::to_imu32(s.palette.panel);
  const ImU32 outline = ui::to_imu32(scale_color(s.palette.extreme_bg, 0.8f));
  const TabGeometry active = geometry(0), other = geometry(1);
  int fill_in_active = 0, outline_in_active = 0, in_other = 0;
  for (const ImDrawVert& v : strip()->DrawList->VtxBuffer) {
    if (v.col != fill && v.col != outline) continue;
    ImRect grown = active.tab;
    grown.Expand(1.0f);
    if (grown.Contains(v.pos)) {
      (v.col == fill ? fill_in_active : outline_in_active)++;
    } else if (other.tab.Contains(v.pos)) {
      ++in_other;
    }
  }
  EXPECT_GT(fill_in_active, 0);
  EXPECT_GT(outline_in_active, 0);
  EXPECT_EQ(in_other, 0);
}

TEST_F(TabStrip, ClosingTheOnlyUntitledTabLeavesAFreshOne) {
  frame(2);
  ASSERT_EQ(titles(), (std::vector<std::string>{"untitled"}));
  edit_document_text(app.documents[0], 0, 0, "");  // untouched
  click(geometry(0).close.GetCenter());
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled"}));
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
}

TEST_F(TabStrip, CloseButtonOnAnInactiveModifiedTabAsksForThatTab) {
  open("a.txt");
  const size_t b = open("b.txt");
  edit_document_text(app.documents[b], 0, 0, "edit ");
  activate_position(app, 0);
  frame(2);
  click(geometry(b).close.GetCenter());
  EXPECT_EQ(titles().size(), 2u);
  EXPECT_EQ(active_position(app), 0u);
  const auto* prompt = std::get_if<PromptCloseDocument>(&app.windows.pending_prompt);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->document, app.documents[b].id);
}

TEST_F(TabStrip, ClicksAroundTheCloseButton) {
  struct Case {
    float dx;  // from the close button's left edge, outwards
    bool closes;
  };
  for (const Case c : {Case{1.0f, true}, Case{2.0f, true}, Case{3.0f, false}}) {
    app = make_test_app();
    ui.attach(app);
    app.layout.sidebar_visible = false;
    open("a.txt");
    open("b.txt");
    activate_position(app, 0);
    frame(2);
    const TabGeometry g = geometry(1);
    click(ImVec2(g.close.Min.x - c.dx, g.close.GetCenter().y));
    if (c.closes) {
      EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt"})) << c.dx;
      EXPECT_EQ(active_position(app), 0u) << c.dx;
    } else {
      EXPECT_EQ(titles().size(), 2u) << c.dx;
      EXPECT_EQ(active_position(app), 1u) << c.dx;
    }
  }
}

TEST_F(TabStrip, MiddleClickClosesAnInactiveTabWithoutActivatingIt) {
  open("a.txt");
  open("b.txt");
  open("c.txt");
  activate_position(app, 2);
  frame(2);
  click(geometry(0).tab.GetCenter(), 2);
  EXPECT_EQ(titles(), (std::vector<std::string>{"b.txt", "c.txt"}));
  EXPECT_EQ(active_position(app), 1u);
}

TEST_F(TabStrip, DoubleClickOnAFileTabOpensTheRenameWindow) {
  open("a.txt");
  open("b.txt");
  activate_position(app, 1);
  frame(2);
  const TabGeometry g = geometry(0);
  const ImVec2 at(g.tab.Min.x + 12, g.tab.GetCenter().y);
  click(at);
  press_release(0);
  EXPECT_EQ(active_position(app), 0u);
  ASSERT_TRUE(app.windows.file_dialog.has_value());
  EXPECT_TRUE(std::holds_alternative<FileDialogRename>(*app.windows.file_dialog));
  EXPECT_EQ(app.windows.file_dialog_input, "a.txt");
}

TEST_F(TabStrip, DoubleClickOnAnUntitledTabAsksWhereToSave) {
  FakeSaveDialog dialog;  // no answer: the user cancels
  open("a.txt");
  app.documents.push_back(new_untitled_document());
  frame(2);
  const TabGeometry g = geometry(1);
  click(ImVec2(g.tab.Min.x + 12, g.tab.GetCenter().y));
  press_release(0);
  EXPECT_EQ(active_position(app), 1u);
  EXPECT_EQ(dialog.calls(), 1);
  EXPECT_FALSE(app.windows.file_dialog.has_value());
}

TEST_F(TabStrip, DoubleClickEndingNearTheCloseButtonNeverRenames) {
  open("a.txt");
  open("b.txt");
  activate_position(app, 0);
  frame(2);
  const TabGeometry g = geometry(1);
  click(ImVec2(g.close.Min.x - 3, g.close.GetCenter().y));  // activates
  ASSERT_EQ(active_position(app), 1u);
  click(ImVec2(g.close.Min.x - 1, g.close.GetCenter().y));  // a double click within reach: closes
  EXPECT_FALSE(app.windows.file_dialog.has_value());
  EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt"}));
}

// The context menu's rows, top to bottom, in the popup opened by a secondary click.
struct MenuRows {
  ImGuiWindow* popup = nullptr;
  std::vector<std::pair<std::string, float>> rows;  // label (display form) and centre y
};

MenuRows menu_rows(const std::vector<TabMenuEntry>& entries) {
  MenuRows m;
  ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.OpenPopupStack.Size == 0) return m;
  m.popup = g.OpenPopupStack.back().Window;
  if (!m.popup) return m;
  float y = m.popup->DC.CursorStartPos.y;
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  for (const TabMenuEntry& e : entries) {
    if (e.action == TabMenuAction::Separator) {
      y += 1.0f + spacing;
      continue;
    }
    const float h = ui::ui_font()->FontSize;
    m.rows.push_back({display(e.label), y + h / 2});
    y += h + spacing;
  }
  return m;
}

TEST_F(TabStrip, ContextMenuCopiesThePathAndClosesOtherTabs) {
  const size_t a = open("a.txt");
  const size_t b = open("b.txt");
  const size_t c = open("c.txt");
  edit_document_text(app.documents[c], 0, 0, "edit ");
  frame(2);
  open_menu(geometry(a).tab.GetCenter());
  MenuRows m = menu_rows(tab_menu_entries(app.documents[a], app.ui.key_map));
  ASSERT_NE(m.popup, nullptr);
  ASSERT_EQ(m.rows.size(), 7u);
  const float x = m.popup->DC.CursorStartPos.x + 8;
  move(ImVec2(x, m.rows[4].second));  // "Copy Full Path"
  EXPECT_EQ(hovered(), m.popup->GetID(m.rows[4].first.c_str()));
  press_release(0);
  EXPECT_EQ(ui::clipboard_text(), app.documents[a].path->string());
  EXPECT_EQ(app.status_message, "Copied path: " + app.documents[a].path->string());
  EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0);

  open_menu(geometry(a).tab.GetCenter());
  m = menu_rows(tab_menu_entries(app.documents[a], app.ui.key_map));
  ASSERT_NE(m.popup, nullptr);
  move(ImVec2(x, m.rows[6].second));  // "Close Other Tabs"
  EXPECT_EQ(hovered(), m.popup->GetID(m.rows[6].first.c_str()));
  press_release(0);
  EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt", "c.txt"}));
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
  (void)b;
}

TEST_F(TabStrip, UntitledTabMenuHasSixEntries) {
  frame(2);
  open_menu(geometry(0).tab.GetCenter());
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_EQ(g.OpenPopupStack.Size, 1);
  const MenuRows m = menu_rows(tab_menu_entries(app.documents[0], app.ui.key_map));
  EXPECT_EQ(m.rows.size(), 5u);  // and one separator
  // "Close Tab" closes and replaces the untitled tab.
  move(ImVec2(m.popup->DC.CursorStartPos.x + 8, m.rows[3].second));
  EXPECT_EQ(hovered(), m.popup->GetID(display("Close Tab").c_str()));
  app.documents[0].text = "";
  press_release(0);
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled"}));
}

// A click on a menu that lies over another tab's close button goes to the menu; the tab below
// stays open.
TEST_F(TabStrip, ClickOnAMenuOverACloseButtonLeavesThatTabOpen) {
  open("a.txt");
  open("b");
  activate_position(app, 0);
  frame(2);
  const TabGeometry first = geometry(0), second = geometry(1);
  open_menu(ImVec2(first.tab.Min.x + 2, first.tab.Min.y + 2));
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_EQ(g.OpenPopupStack.Size, 1);
  ImGuiWindow* popup = g.OpenPopupStack.back().Window;
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->Rect().Contains(second.close.GetCenter())) << "the menu must cover the second close button";
  move(second.close.GetCenter());
  EXPECT_EQ(g.HoveredWindow, popup);
  press_release(0);
  EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt", "b"}));
  // The menu's top entry took the click: the rename window for the first tab.
  ASSERT_TRUE(app.windows.file_dialog.has_value());
  EXPECT_EQ(app.windows.file_dialog_input, "a.txt");
  // Without the menu (and the window it opened) the same click closes that tab.
  app.windows.file_dialog.reset();
  frame(2);
  click(second.close.GetCenter());
  EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt"}));
}

// As ⌘N and the palette's "New File / Tab": the session is not written for an untitled tab.
TEST_F(TabStrip, PlusButtonOpensAnActiveUntitledTab) {
  open("a.txt");
  frame(2);
  fs::remove(*session_file_path());
  const TabGeometry last = geometry(0);
  click(ImVec2(last.tab.Max.x + 6.0f + 11.0f, strip()->DC.CursorStartPos.y + row_height() / 2));
  EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt", "untitled"}));
  EXPECT_EQ(active_position(app), 1u);
  EXPECT_FALSE(fs::exists(*session_file_path()));
}

TEST_F(TabStrip, HoverTextsAndTheModifiedMarker) {
  const size_t a = open("a.txt");
  frame(2);
  ImGuiContext& g = *ImGui::GetCurrentContext();
  auto tooltip_shown = [&] {
    ImGuiWindow* t = ImGui::FindWindowByName("##Tooltip_00");
    return t && t->Active;
  };
  move(geometry(a).tab.GetCenter());
  EXPECT_TRUE(tooltip_shown());
  move(geometry(a).close.GetCenter());
  EXPECT_TRUE(tooltip_shown());
  app.documents.push_back(new_untitled_document());
  frame();
  move(ImVec2(geometry(1).tab.Min.x + 4, geometry(1).tab.GetCenter().y));
  EXPECT_EQ(g.HoveredId, tab_id(1));
  EXPECT_FALSE(tooltip_shown()) << "an untitled tab has no hover text";

  // An edit shows the marker from the next frame: the close button moves right by its width.
  const float before = geometry(a).close.Min.x;
  edit_document_text(app.documents[a], 0, 0, "x");
  frame();
  const TabGeometry after = geometry(a);
  EXPECT_EQ(after.close.Min.x, before + text_w("\u25CF") + 6.0f);
  move(after.close.GetCenter());
  EXPECT_EQ(g.HoveredId, close_id(a));
}

TEST_F(TabStrip, ManyTabsScrollSidewaysWithoutABar) {
  for (int i = 0; i < 30; ++i) open("a_rather_long_file_name_" + std::to_string(i) + ".txt");
  frame(3);
  ImGuiWindow* w = strip();
  ASSERT_NE(w, nullptr);
  EXPECT_GT(w->ScrollMax.x, 0.0f);
  EXPECT_FALSE(w->ScrollbarX);
  EXPECT_FALSE(w->ScrollbarY);
  EXPECT_EQ(w->ScrollMax.y, 0.0f);
  const float start = w->Scroll.x;
  move(ImVec2(w->Pos.x + 50, w->Pos.y + 5));
  ImGui::GetIO().MouseWheel = -5.0f;  // the vertical wheel moves the strip sideways
  frame(2);
  EXPECT_GT(w->Scroll.x, start);
  // Scrolled to the end, "+" is the last item of the row.
  for (int i = 0; i < 40; ++i) {
    ImGui::GetIO().MouseWheel = -20.0f;
    frame();
  }
  EXPECT_EQ(w->Scroll.x, w->ScrollMax.x);
  const TabGeometry last = geometry(app.documents.size() - 1);
  move(ImVec2(last.tab.Max.x + 6.0f + 11.0f, w->DC.CursorStartPos.y + row_height() / 2));
  EXPECT_EQ(hovered(), plus_id());
  EXPECT_LE(last.tab.Max.x + 6.0f + 22.0f, w->Pos.x + w->Size.x + 0.5f);
}

}  // namespace
}  // namespace tarn::test
