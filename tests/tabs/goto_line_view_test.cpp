// The go-to-line window in whole headless frames: typing goes into the field without a click,
// Enter or "Go" jumps and closes, Escape closes without a jump, the field keeps its text after
// a jump and the next opening empties it.
#include "tabs/goto_line_view.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/headless.h"
#include "window/run_command.h"
#include "document/document_edit.h"
#include "tabs/goto_line.h"
#include "support/fixtures.h"
#include "ui/glyphs/glyphs.h"

namespace tarn::test {
namespace {

const char* const TEXT = "one\ntwo\nthree\nfour\n";

struct GoToLineWindow : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};

  void SetUp() override {
    ui.attach(app);
    set_document_text(app.active(), TEXT);
    frame();
  }
  void frame() { ui.frame(app); }
  void frame(FrameInput& input) { ui.frame(app, input); }
  void open_window() {
    app.windows.goto_line_input.clear();
    app.windows.goto_line_open = true;
    frame();
    frame();
  }
  // Keys go through a queue, read as the window host reads its own (they wait while the field
  // takes the keyboard).
  void read(FrameInput& queue) { ui.read_queue(app, queue); }
  void type(const std::string& text) {
    FrameInput queue;
    append_text_events(queue, text);
    read(queue);
  }
  void press(Key key, Mods mods = {}) {
    FrameInput queue;
    queue.events.push_back(key_event(key, mods));
    read(queue);
  }
  static ImGuiWindow* window() { return ImGui::FindWindowByName(
      (display("Go to Line (Ctrl+G)") + "###go_to_line").c_str()); }
};

TEST_F(GoToLineWindow, TypingGoesIntoTheFieldAndEnterJumps) {
  open_window();
  type("3:2");
  EXPECT_EQ(app.windows.goto_line_input, "3:2");
  // A click beside the field does not keep the typing from it.
  ImGuiWindow* w = window();
  ASSERT_NE(w, nullptr);
  ui.mouse_move(w->DC.CursorStartPos.x + 4, w->DC.CursorStartPos.y + 3);
  frame();
  ui.mouse_button(0, true);
  frame();
  ui.mouse_button(0, false);
  frame();
  type("0");
  EXPECT_EQ(app.windows.goto_line_input, "3:20");
  press(Key::Enter);
  EXPECT_FALSE(app.windows.goto_line_open);
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, go_to_line_offset("3:20", TEXT)));
  EXPECT_EQ(app.windows.goto_line_input, "3:20") << "the typed text stays after a jump";
}

// Keys that arrive with Ctrl+G, before the field is active, are kept.
TEST_F(GoToLineWindow, NoKeyIsLostWhileTheFieldTakesFocus) {
  FrameInput queue;
  queue.events.push_back(key_event(Key::G, Mods{true, true, false, false}));
  append_text_events(queue, "1");
  queue.events.push_back(key_event(Key::G, {}, KeyAction::Release));  // Ctrl is let go
  append_text_events(queue, "2\u00E9");  // kept whatever it is; the jump reads it as no number
  append_text_events(queue, "3");
  queue.events.push_back(key_event(Key::Backspace));
  queue.events.push_back(key_event(Key::Backspace, {}, KeyAction::Release));
  append_text_events(queue, "4");
  read(queue);
  ASSERT_TRUE(app.windows.goto_line_open);
  EXPECT_EQ(app.windows.goto_line_input, "12\u00E94");
}

TEST_F(GoToLineWindow, EnterWithModifiersAndAnEmptyField) {
  open_window();
  Mods shift;
  shift.shift = true;
  press(Key::Enter, shift);
  EXPECT_FALSE(app.windows.goto_line_open);
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 0));
}

TEST_F(GoToLineWindow, EscapeClosesWithoutAJump) {
  open_window();
  type("4");
  press(Key::Escape);
  EXPECT_FALSE(app.windows.goto_line_open);
  EXPECT_FALSE(app.pending_jump.has_value());
}

TEST_F(GoToLineWindow, ReleasesAndRepeatsDoNotSubmit) {
  open_window();
  FrameInput input;
  input.events.push_back(key_event(Key::Enter, {}, KeyAction::Release));
  input.events.push_back(key_event(Key::Escape, {}, KeyAction::Repeat));
  frame(input);
  EXPECT_TRUE(app.windows.goto_line_open);
}

TEST_F(GoToLineWindow, GoButtonJumpsAndTheNextOpeningIsEmpty) {
  open_window();
  type("2");
  ImGuiWindow* w = window();
  ASSERT_NE(w, nullptr);
  const ImGuiStyle& st = ImGui::GetStyle();
  const float font = ImGui::GetIO().Fonts->Fonts[0]->FontSize;
  const float frame_h = font + 2 * st.FramePadding.y;
  // Prompt (small text), 4 points, then the row: "📍", the 260-point field, "Go".
  const float prompt_h = IM_FLOOR(font * 10.0f / 14.0f);
  const float row_y = w->DC.CursorStartPos.y + prompt_h + st.ItemSpacing.y + 4.0f + st.ItemSpacing.y;
  const float pin_w = ImGui::CalcTextSize(display("\U0001F4CD").c_str()).x;
  const float go_w = ImGui::CalcTextSize("Go").x + 2 * st.FramePadding.x;
  const ImVec2 go(w->DC.CursorStartPos.x + pin_w + st.ItemSpacing.x + 260.0f + st.ItemSpacing.x + go_w / 2,
                  row_y + frame_h / 2);
  ui.mouse_move(go.x, go.y);
  frame();
  ASSERT_EQ(ImGui::GetCurrentContext()->HoveredId, w->GetID("Go"));
  ui.mouse_button(0, true);
  frame();
  ui.mouse_button(0, false);
  frame();
  EXPECT_FALSE(app.windows.goto_line_open);
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 4));
  frame();  // the editor takes the jump
  EXPECT_FALSE(app.pending_jump.has_value());

  run_command(app, "navigate.goto_line");
  EXPECT_TRUE(app.windows.goto_line_open);
  EXPECT_EQ(app.windows.goto_line_input, "");
}

}  // namespace
}  // namespace tarn::test
