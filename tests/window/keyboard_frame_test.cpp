// The keyboard through whole headless frames, read from a queue as the window host reads its
// own: a burst typed right after the shortcut that opens a field reaches that field whole,
// whatever the pointer rests on; a key held while its window closes ends with it (and does not
// go on to hide the find bar); Enter in the
// find field finds and leaves the keyboard there; a click on a toolbar toggle leaves it in the
// query field.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "app/headless.h"
#include "document/document_edit.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

const Mods CTRL{true, true, false, false};
const Mods CTRL_SHIFT{true, true, false, true};
const std::string TYPED = "Crème brûlée, v2 (draft) #3!";

void press(FrameInput& q, Key key, Mods mods = {}) {
  q.events.push_back(key_event(key, mods));
  q.events.push_back(key_event(key, mods, KeyAction::Release));
}

// Each typed character as the window system delivers it: a press (of a key we may not name),
// the character, the release.
void type(FrameInput& q, const std::string& text) {
  FrameInput chars;
  append_text_events(chars, text);
  for (const InputEvent& c : chars.events) {
    q.events.push_back(key_event(Key::None));
    q.events.push_back(c);
    q.events.push_back(key_event(Key::None, {}, KeyAction::Release));
  }
}

struct KeyboardFrames : ::testing::Test {
  TempDir home;
  ScopedHome scoped{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};

  void SetUp() override {
    ui.attach(app);
    ui.frame(app);
    ui.frame(app);
  }
  void read(FrameInput& queue) {
    ui.read_queue(app, queue);
    ui.frame(app);
  }
};

TEST_F(KeyboardFrames, ABurstTypedRightAfterAFieldOpensReachesItWhole) {
  struct Case {
    const char* field;
    std::function<void(FrameInput&)> open;
    std::function<const std::string&(AppState&)> text;
  };
  const Case cases[] = {
      {"quick open", [](FrameInput& q) { press(q, Key::P, CTRL); }, [](AppState& a) -> auto& { return a.quick_open.query; }},
      {"palette", [](FrameInput& q) { press(q, Key::P, CTRL_SHIFT); }, [](AppState& a) -> auto& { return a.palette.query; }},
      {"go to line", [](FrameInput& q) { press(q, Key::G, CTRL); },
       [](AppState& a) -> auto& { return a.windows.goto_line_input; }},
      {"project search", [](FrameInput& q) { press(q, Key::F, CTRL_SHIFT); },
       [](AppState& a) -> auto& { return a.project_search.query; }},
      {"branch filter", [](FrameInput& q) { press(q, Key::B, CTRL_SHIFT); },
       [](AppState& a) -> auto& { return a.git_panel.branch_filter; }},
      {"find", [](FrameInput& q) { press(q, Key::F, CTRL); }, [](AppState& a) -> auto& { return a.find.query; }},
  };
  // The pointer resting on the document's text, then on nothing at all.
  for (ImVec2 pointer : {ImVec2(700, 300), ImVec2(-1, -1)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.field) + (pointer.x < 0 ? ", pointer away" : ", pointer on the text"));
      ui.mouse_move(pointer.x, pointer.y);
      app.project_search.query = "an old query";
      app.find.query = "an old find";
      FrameInput queue;
      c.open(queue);
      type(queue, TYPED);
      read(queue);
      EXPECT_EQ(c.text(app), TYPED);
      press(queue, Key::Escape);
      read(queue);
      app.find.bar_visible = false;
      ui.frame(app);
    }
  }
}

TEST_F(KeyboardFrames, TheFileDialogsNameGetsABurstTypedAsItOpens) {
  // Opened by a click on the tree's menu, drawn in that frame; the name typed right after.
  app.windows.file_dialog = FileDialogNewFile{dir.path()};
  app.windows.file_dialog_input.clear();
  ui.frame(app);
  FrameInput queue;
  type(queue, TYPED);
  read(queue);
  EXPECT_EQ(app.windows.file_dialog_input, TYPED);
  press(queue, Key::Enter);
  read(queue);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / TYPED));
}

TEST_F(KeyboardFrames, AKeyHeldWhileItsWindowClosesEndsWithIt) {
  // Escape held in quick open: it closes; its repeats and release reach nothing after it, and
  // ImGui is told it is up, so the next field is not cancelled by a key still down.
  FrameInput queue;
  press(queue, Key::P, CTRL);
  type(queue, "no");
  queue.events.push_back(key_event(Key::Escape));
  for (int i = 0; i < 3; ++i) queue.events.push_back(key_event(Key::Escape, {}, KeyAction::Repeat));
  read(queue);
  EXPECT_FALSE(app.quick_open.open);
  EXPECT_FALSE(ImGui::GetIO().KeysDown[static_cast<int>(Key::Escape)]);
  queue.events.push_back(key_event(Key::Escape, {}, KeyAction::Repeat));
  press(queue, Key::P, CTRL);
  type(queue, "notes");
  queue.events.push_back(key_event(Key::Escape, {}, KeyAction::Release));
  read(queue);
  EXPECT_TRUE(app.quick_open.open);
  EXPECT_EQ(app.quick_open.query, "notes");

  // Enter held on go to line: the jump, and no line break where it landed.
  set_document_text(app.active(), "one\ntwo\n");
  press(queue, Key::Escape);
  press(queue, Key::G, CTRL);
  type(queue, "2");
  queue.events.push_back(key_event(Key::Enter));
  for (int i = 0; i < 5; ++i) queue.events.push_back(key_event(Key::Enter, {}, KeyAction::Repeat));
  queue.events.push_back(key_event(Key::Enter, {}, KeyAction::Release));
  read(queue);
  EXPECT_FALSE(app.windows.goto_line_open);
  EXPECT_EQ(app.active().text, "one\ntwo\n");
  EXPECT_FALSE(ImGui::GetIO().KeysDown[static_cast<int>(Key::Enter)]);
}

// Escape held while a window closes, with the find bar shown: the window's press closes the
// window; its repeats are no one's, so the find bar's own Escape does not hide it too.
TEST_F(KeyboardFrames, EscapeHeldOverAWindowLeavesTheFindBarShown) {
  for (const Key opener : {Key::P, Key::G}) {
    SCOPED_TRACE(opener == Key::P ? "quick open" : "go to line");
    FrameInput queue;
    press(queue, Key::F, CTRL);
    read(queue);
    ASSERT_TRUE(app.find.bar_visible);
    press(queue, opener, CTRL);
    read(queue);
    ASSERT_TRUE(app.quick_open.open || app.windows.goto_line_open);
    // The press, then repeats in the frames after, as a key held for a second gives them.
    queue.events.push_back(key_event(Key::Escape));
    read(queue);
    EXPECT_FALSE(app.quick_open.open || app.windows.goto_line_open);
    for (int i = 0; i < 4; ++i) {
      queue.events.push_back(key_event(Key::Escape, {}, KeyAction::Repeat));
      read(queue);
    }
    queue.events.push_back(key_event(Key::Escape, {}, KeyAction::Release));
    read(queue);
    EXPECT_TRUE(app.find.bar_visible);
  }
  // A press of its own still hides it.
  FrameInput queue;
  press(queue, Key::Escape);
  read(queue);
  EXPECT_FALSE(app.find.bar_visible);
}

// Each palette row that opens a window, picked with Enter: the Enter is the palette's, and the
// window it opened waits for the user (no jump, no search, no checkout, no file opened).
TEST_F(KeyboardFrames, TheEnterThatPicksAPaletteRowStaysWithThePalette) {
  app.root = dir.path();  // no repository: a checkout, were one asked for, could only fail
  set_document_text(app.active(), "one\ntwo\n");
  struct Case {
    const char* query;
    const char* row;
    std::function<bool(const AppState&)> waits;
  };
  const Case cases[] = {
      {"go to line", "navigate.goto_line", [](const AppState& a) { return a.windows.goto_line_open; }},
      {"search in project", "find.in_project",
       [](const AppState& a) { return a.project_search.open && a.project_search.counter == 0; }},
      {"switch branch", "git.switch_branch", [](const AppState& a) { return a.git_panel.branch_switcher_open; }},
      {"quick open", "find.quick_open", [](const AppState& a) { return a.quick_open.open; }},
      {"open settings", "preferences.open", [](const AppState& a) { return a.windows.settings_open; }},
      {"about", "help.about", [](const AppState& a) { return a.windows.about_open; }},
  };
  app.git_panel.branches = {BranchName{"main"}, BranchName{"feature"}};
  app.project_search.query = "an old query";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const DocumentId active = app.active().id;
    FrameInput queue;
    press(queue, Key::P, CTRL_SHIFT);
    type(queue, c.query);
    read(queue);
    ASSERT_TRUE(app.palette.open);
    ASSERT_FALSE(app.palette.results.empty());
    ASSERT_EQ(app.palette.results[0].command->id, c.row);
    press(queue, Key::Enter);
    read(queue);
    ui.frame(app);
    EXPECT_FALSE(app.palette.open);
    EXPECT_TRUE(c.waits(app));
    EXPECT_EQ(app.active().id, active);
    EXPECT_EQ(app.active().text, "one\ntwo\n");
    EXPECT_FALSE(app.pending_jump.has_value());
    // Closed again for the next row.
    app.windows.goto_line_open = app.project_search.open = app.git_panel.branch_switcher_open = false;
    app.quick_open.open = app.windows.settings_open = app.windows.about_open = false;
    ui.frame(app);
    ui.frame(app);
  }
}

// With nothing focused and the drawer hidden the active editor has the keyboard: a frame of
// pair characters and Enter reaches it through its widget, in order, typing aids included.
TEST_F(KeyboardFrames, NothingFocusedLeavesTheKeysToTheActiveEditor) {
  set_document_text(app.active(), "");
  ui.frame(app);
  app.ui.focused_widget = 0;
  FrameInput queue;
  type(queue, "((");
  press(queue, Key::Enter);
  read(queue);
  EXPECT_EQ(app.active().text, "((\n    ))");
}

TEST_F(KeyboardFrames, EnterInTheFindFieldFindsAndKeepsTheKeyboard) {
  set_document_text(app.active(), "one two three two");
  ui.frame(app);
  FrameInput queue;
  press(queue, Key::F, CTRL);
  type(queue, "three");
  press(queue, Key::Enter);
  press(queue, Key::Escape);
  type(queue, "X");
  read(queue);
  EXPECT_FALSE(app.find.bar_visible);
  EXPECT_EQ(app.active().text, "one two X two");
}

// Find in project opened with the pointer on the document's text: the query typed and its
// Enter, which searches. Then a click on a toggle of its bar (case) lands, and with the pointer
// left over the result list the query field still gets every key typed next.
TEST_F(KeyboardFrames, FindInProjectKeepsTheKeyboardForItsQuery) {
  app.project_search.query.clear();
  ui.mouse_move(700, 300);
  ui.frame(app);
  FrameInput queue;
  press(queue, Key::F, CTRL_SHIFT);
  type(queue, "needle");
  press(queue, Key::Enter);
  read(queue);
  ASSERT_TRUE(app.project_search.open);
  EXPECT_EQ(app.project_search.query, "needle");
  EXPECT_EQ(app.project_search.counter, 1u) << "Enter started no search";
  auto click = [&](float x, float y) {
    ui.mouse_move(x, y);
    ui.frame(app);
    ui.mouse_button(0, true);
    ui.frame(app);
    ui.mouse_button(0, false);
    ui.frame(app);
  };
  // The bar's row lies under the window's title, 70 from the top; "Aa" right of the field.
  bool toggled = false;
  for (float y = 88; y <= 124 && !toggled; y += 4)
    for (float x = 600; x <= 760 && !toggled; x += 5) {
      click(x, y);
      toggled = app.project_search.case_sensitive;
    }
  ASSERT_TRUE(toggled) << "no click reached the case toggle";
  ASSERT_TRUE(app.project_search.open);
  ui.mouse_move(550, 400);
  ui.frame(app);
  type(queue, " happy eyeballs");
  read(queue);
  EXPECT_EQ(app.project_search.query, "needle happy eyeballs");
}

}  // namespace
}  // namespace tarn::test
