// The one table of the windows over the panels: every row is seen alike by the shortcut gate,
// the keyboard router's scene, the record of what was open at routing and the modal test, and
// its place in the table is its place in the drawing order.
#include "window/floating_windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "support/fixtures.h"
#include "window/frame_logic.h"

namespace tarn::test {
namespace {

using W = FloatingWindow;

// How a test opens each window, as the program does. A window added to the table without a
// line here fails the first test.
const std::map<W, std::function<void(AppState&)>>& openers() {
  static const std::map<W, std::function<void(AppState&)>> open{
      {W::QuickOpen, [](AppState& a) { a.quick_open.open = true; }},
      {W::Palette, [](AppState& a) { a.palette.open = true; }},
      {W::GoToLine, [](AppState& a) { a.windows.goto_line_open = true; }},
      {W::ProjectSearch, [](AppState& a) { a.project_search.open = true; }},
      {W::BranchSwitcher, [](AppState& a) { a.git_panel.branch_switcher_open = true; }},
      {W::Settings, [](AppState& a) { a.windows.settings_open = true; }},
      {W::About, [](AppState& a) { a.windows.about_open = true; }},
      {W::Menu, [](AppState& a) { a.ui.menu_open = true; }},
      {W::NativeDialog, [](AppState& a) { a.background.dialog = DialogPurpose::OpenFiles; }},
      {W::FileDialog, [](AppState& a) { a.windows.file_dialog = FileDialogDelete{"/tmp/x"}; }},
      {W::Prompt, [](AppState& a) { a.windows.pending_prompt = PromptQuit{}; }},
  };
  return open;
}

AppState app_with_a_document() {
  AppState app;
  app.documents.push_back(new_untitled_document());
  app.active_document = app.documents[0].id;
  app.editors[app.documents[0].id];
  app.ui.focused_widget = editor_id(app);
  return app;
}

KeyboardHolder holder_of(const AppState& app, uint32_t active_field = 0) {
  return keyboard_holder(keyboard_scene(app, active_field));
}

TEST(FloatingWindows, EveryRowIsSeenByTheGateTheRouterTheRoutingRecordAndTheModalTest) {
  constexpr uint32_t FIELD = 4242;
  for (const FloatingWindowRow& row : floating_windows()) {
    SCOPED_TRACE(row.name);
    auto open = openers().find(row.window);
    ASSERT_NE(open, openers().end()) << "no way to open it in this test";
    AppState app = app_with_a_document();
    open->second(app);

    EXPECT_TRUE(window_open(app, row.window));
    EXPECT_EQ(blocking_window_open(app), row.takes_keyboard);
    EXPECT_EQ(modal_dialog_open(app), row.modal);
    EXPECT_TRUE(!row.modal || row.takes_keyboard);
    // The keys are the window's over an active field, or go on to the field and the editor.
    EXPECT_EQ(holder_of(app, FIELD), row.takes_keyboard ? KeyboardHolder{window_holder(row.window)}
                                                        : KeyboardHolder{FieldHolder{FIELD}});
    EXPECT_EQ(holder_of(app), row.takes_keyboard ? KeyboardHolder{window_holder(row.window)}
                                                 : KeyboardHolder{EditorHolder{editor_id(app)}});
    const WindowsAtRouting routed = windows_at_routing(app);
    for (const FloatingWindowRow& other : floating_windows())
      EXPECT_EQ(routed.had(other.window), other.window == row.window) << other.name;
  }
  // With none open the editor has the keys and the shortcuts run.
  AppState app = app_with_a_document();
  EXPECT_FALSE(blocking_window_open(app));
  EXPECT_FALSE(modal_dialog_open(app));
  EXPECT_EQ(holder_of(app), KeyboardHolder{EditorHolder{editor_id(app)}});
  EXPECT_TRUE(windows_at_routing(app).open.none());
}

// Of two windows open together, the one later in the table is drawn over the other and takes
// the keys: the menu over the floating windows, the modal dialogs over the menu.
TEST(FloatingWindows, TheLaterOfTwoOpenWindowsHoldsTheKeyboard) {
  const auto& rows = floating_windows();
  for (size_t lower = 0; lower < rows.size(); ++lower) {
    for (size_t upper = lower + 1; upper < rows.size(); ++upper) {
      SCOPED_TRACE(std::string(rows[lower].name) + " under " + rows[upper].name);
      AppState app = app_with_a_document();
      openers().at(rows[lower].window)(app);
      openers().at(rows[upper].window)(app);
      const W* taker = rows[upper].takes_keyboard   ? &rows[upper].window
                       : rows[lower].takes_keyboard ? &rows[lower].window
                                                    : nullptr;
      EXPECT_EQ(topmost_keyboard_window(app), taker ? std::optional<W>(*taker) : std::nullopt);
      if (taker) {
        EXPECT_EQ(holder_of(app), KeyboardHolder{window_holder(*taker)});
      }
    }
  }
  // Named, so a reordering shows: a context menu opened over the palette takes the keys
  // (Escape closes it, not the palette); a prompt raised over a menu takes them from it.
  AppState app = app_with_a_document();
  app.palette.open = true;
  app.ui.menu_open = true;
  EXPECT_EQ(topmost_keyboard_window(app), std::optional<W>(W::Menu));
  app.windows.pending_prompt = PromptQuit{};
  EXPECT_EQ(topmost_keyboard_window(app), std::optional<W>(W::Prompt));
}

// An open menu holds the keyboard over the terminal too, which then types nothing.
TEST(FloatingWindows, AnOpenMenuHoldsTheKeyboardOverTheTerminal) {
  AppState app = app_with_a_document();
  app.terminal.visible = app.terminal.focused = true;
  app.ui.focused_widget = TERMINAL_AREA_ID;
  EXPECT_EQ(holder_of(app), KeyboardHolder{TerminalHolder{}});
  app.ui.menu_open = true;
  EXPECT_EQ(holder_of(app), KeyboardHolder{window_holder(W::Menu)});
  EXPECT_FALSE(terminal_has_keyboard(app));
}

}  // namespace
}  // namespace tarn::test
