// The menus Tarn opens (a tab's, the file tree's, the split pane's, the language menu) in whole
// headless frames: while one is open it holds the keyboard, and Escape closes it and reaches
// nothing else, held or not: the find bar stays shown and the document gets no key.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

#include "support/frame_driver.h"
#include "support/ui_test_frame.h"
#include "tabs/tab_strip_view.h"
#include "window/project.h"

namespace tarn::test {
namespace {

// A menu drawn open in the last frame (a modal dialog is no menu).
bool menu_shown() {
  for (const ImGuiPopupData& p : ImGui::GetCurrentContext()->OpenPopupStack)
    if (p.Window && p.Window->Active && !(p.Window->Flags & ImGuiWindowFlags_Modal)) return true;
  return false;
}

ImGuiWindow* child_named(const char* part) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->ParentWindow && w->Active && std::string(w->Name).find(part) != std::string::npos) return w;
  return nullptr;
}

struct PopupMenus : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};

  void SetUp() override {
    ui.attach(app);
    app.terminal.visible = false;
    dir.write("notes.txt", "one\ntwo\n");
    dir.write("other.txt", "other\n");
    set_project_root(app, dir.path());
    open_file(app, dir / "other.txt");
    open_file(app, dir / "notes.txt");
    frames(3);
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
  void click(ImVec2 p, int button) {
    ui.mouse_move(p.x, p.y);
    frames();
    ui.mouse_button(button, true);
    frames();
    ui.mouse_button(button, false);
    frames(2);  // the menu takes its size and place
  }
  // Moves the pointer leftwards along the middle of `window`'s first row, from its right end,
  // until the item `id` is under it.
  std::optional<ImVec2> find_leftwards(ImGuiWindow* window, ImGuiID id) {
    const float y = window->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2.0f;
    for (float x = window->Pos.x + window->Size.x - 4.0f; x > window->Pos.x; x -= 6.0f) {
      ui.mouse_move(x, y);
      frames();
      if (ImGui::GetCurrentContext()->HoveredId == id) return ImVec2(x, y);
    }
    return std::nullopt;
  }
  // The keys as the window host hands them out, a frame's share at a time.
  void keys(FrameInput& queue) {
    ui.read_queue(app, queue);
    frames();
  }
};

TEST_F(PopupMenus, EscapeClosesAnOpenMenuAndReachesNothingElse) {
  struct Menu {
    const char* name;
    std::function<void()> open;
  };
  const Menu menus[] = {
      {"a tab's menu",
       [&] {
         ImGuiWindow* strip = child_named(TAB_STRIP_SCROLL_ID);
         ASSERT_NE(strip, nullptr);
         click(ImVec2(strip->DC.CursorStartPos.x + 12.0f, strip->Pos.y + strip->Size.y / 2.0f), 1);
       }},
      {"the file tree's menu",
       [&] {
         ImGuiWindow* tree = drawn_window("##file_tree");
         ASSERT_NE(tree, nullptr);
         click(ImVec2(tree->Pos.x + 30.0f, tree->Pos.y + ImGui::GetTextLineHeight() / 2.0f + 3.0f), 1);
       }},
      {"the split pane's menu",
       [&] {
         app.layout.split_view = true;
         frames(3);
         ImGuiWindow* pane = child_named("split_pane##panel");
         ASSERT_NE(pane, nullptr);
         auto at = find_leftwards(pane, pane->GetID(display("\u25BE##split_menu").c_str()));
         ASSERT_TRUE(at);
         click(*at, 0);
       }},
      {"the language menu",
       [&] {
         ImGuiWindow* bar = ImGui::FindWindowByName("status_bar##panel");
         ASSERT_NE(bar, nullptr);
         auto at = find_leftwards(bar, bar->GetID(display(app.active().language + " \u25BE").c_str()));
         ASSERT_TRUE(at);
         click(*at, 0);
       }},
  };
  for (const Menu& menu : menus) {
    for (bool held : {false, true}) {
      SCOPED_TRACE(std::string(menu.name) + (held ? ", Escape held" : ", Escape tapped"));
      app.layout.split_view = false;
      app.find.bar_visible = true;
      app.ui.focus_request = editor_id(app);
      frames(2);
      menu.open();
      if (HasFatalFailure()) return;
      ASSERT_TRUE(menu_shown());
      const std::string text = app.active().text;
      // Typed while the menu is open: the menu holds the keyboard, the document gets nothing.
      FrameInput queue;
      append_text_events(queue, "x");
      keys(queue);
      ASSERT_TRUE(menu_shown());
      queue.events.push_back(key_event(Key::Escape));
      if (held)
        for (int i = 0; i < 4; ++i) queue.events.push_back(key_event(Key::Escape, {}, KeyAction::Repeat));
      queue.events.push_back(key_event(Key::Escape, {}, KeyAction::Release));
      keys(queue);
      EXPECT_FALSE(menu_shown());
      EXPECT_TRUE(app.find.bar_visible);
      EXPECT_EQ(app.active().text, text);
      // The next Escape is the find bar's again.
      queue.events.push_back(key_event(Key::Escape));
      queue.events.push_back(key_event(Key::Escape, {}, KeyAction::Release));
      keys(queue);
      EXPECT_FALSE(app.find.bar_visible);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace tarn::test
