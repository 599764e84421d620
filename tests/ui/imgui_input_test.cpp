// The feed into ImGui's key state: only what was routed to the fields goes in; a press and its
// release in one frame count once, and again in the next frame; a frame's modifiers are those
// held at its key press; a field's window keeps its own keys from the field.
#include "ui/imgui_input.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "app/headless.h"
#include "ui/keyboard_field.h"
#include "ui/widgets.h"

namespace tarn::test {
namespace {

const Mods CTRL{true, true, false, false};

struct ImGuiInputTest : ::testing::Test {
  HeadlessUi ui;
  std::string value;
  bool pressed_enter = false;
  bool pressed_a = false;

  // One frame with a text field over `value`, asked to keep the keyboard; Enter is its window's.
  void frame(FrameInput input = {}) {
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    feed_imgui_input(input);
    ImGui::NewFrame();
    release_tapped_keys();
    pressed_enter = ImGui::IsKeyPressed(static_cast<int>(Key::Enter), false);
    pressed_a = ImGui::IsKeyPressed(static_cast<int>(Key::A), false);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 200));
    ImGui::Begin("w");
    ui::KeyboardField field;
    field.window_keys = {Key::Escape};
    ui::keyboard_field("##f", value, field);
    ImGui::End();
    ImGui::Render();
  }
  static FrameInput keys(std::initializer_list<InputEvent> events) {
    FrameInput in;
    in.events = events;
    return in;
  }
};

TEST_F(ImGuiInputTest, ATapCountsOnceAndAgainInTheNextFrame) {
  frame(keys({key_event(Key::Enter), key_event(Key::Enter, {}, KeyAction::Release)}));
  EXPECT_TRUE(pressed_enter);
  EXPECT_FALSE(ImGui::GetIO().KeysDown[static_cast<int>(Key::Enter)]);  // up again right after
  frame(keys({key_event(Key::Enter), key_event(Key::Enter, {}, KeyAction::Release)}));
  EXPECT_TRUE(pressed_enter);
  frame();
  EXPECT_FALSE(pressed_enter);
  // Held over frames: pressed once, down until released.
  frame(keys({key_event(Key::Enter)}));
  EXPECT_TRUE(pressed_enter);
  frame(keys({key_event(Key::Enter, {}, KeyAction::Repeat)}));
  EXPECT_FALSE(pressed_enter);
  EXPECT_TRUE(ImGui::GetIO().KeysDown[static_cast<int>(Key::Enter)]);
  frame(keys({key_event(Key::Enter, {}, KeyAction::Release)}));
  EXPECT_FALSE(ImGui::GetIO().KeysDown[static_cast<int>(Key::Enter)]);
}

TEST_F(ImGuiInputTest, OnlyWhatWasRoutedToTheFieldsGoesIn) {
  InputEvent to_editor = key_event(Key::A);
  to_editor.to = KeyTaker::Editor;
  InputEvent taken = key_event(Key::A);
  taken.taken = true;
  frame(keys({to_editor, taken}));
  EXPECT_FALSE(pressed_a);
  EXPECT_FALSE(ImGui::GetIO().KeysDown[static_cast<int>(Key::A)]);
  InputEvent to_fields = key_event(Key::A);
  to_fields.to = KeyTaker::Fields;
  frame(keys({to_fields}));
  EXPECT_TRUE(pressed_a);
}

TEST_F(ImGuiInputTest, TheFramesModifiersAreThoseOfItsKeyPress) {
  // Ctrl+V as xdotool sends it: Ctrl is let go before V, in the same frame.
  InputEvent ctrl_up = key_event(Key::None, {}, KeyAction::Release);
  ctrl_up.physical.ctrl = true;
  frame(keys({key_event(Key::V, CTRL), ctrl_up, key_event(Key::V, {}, KeyAction::Release)}));
  EXPECT_TRUE(ImGui::GetIO().KeyCtrl);
  // A frame of releases only: the modifiers of its last event.
  frame(keys({key_event(Key::None, {}, KeyAction::Release)}));
  EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
  // A chord tapped within one frame: the frames after it hold what its last event held, so
  // no Ctrl stays down (ImGui would neither scroll with the wheel nor type).
  frame(keys({key_event(Key::G, CTRL), key_event(Key::G, {}, KeyAction::Release)}));
  EXPECT_TRUE(ImGui::GetIO().KeyCtrl);
  frame();
  EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
}

TEST_F(ImGuiInputTest, AFieldTakesTheKeyboardAndTheKeysWaitMeanwhile) {
  // The field asks for the keyboard in its first frame and has it from the one after; keys
  // typed meanwhile wait in the queue rather than being dropped.
  FrameInput queue;
  append_text_events(queue, "abc");
  frame();
  EXPECT_TRUE(ui::keyboard_field_settling());
  frame(next_frame_input(queue));  // nothing taken: the field settles
  EXPECT_EQ(queue.events.size(), 3u);
  EXPECT_NE(active_text_field(), 0u);
  frame(next_frame_input(queue));
  EXPECT_TRUE(queue.events.empty());
  frame();
  EXPECT_EQ(value, "abc");
}

TEST_F(ImGuiInputTest, AWindowsOwnKeysNeverReachItsField) {
  value = "kept";
  frame();
  frame();
  ASSERT_NE(active_text_field(), 0u);
  // Escape would make ImGui undo the edit and let go of the field.
  frame(keys({key_event(Key::Escape), key_event(Key::Escape, {}, KeyAction::Release)}));
  EXPECT_FALSE(ImGui::GetIO().KeysDown[static_cast<int>(Key::Escape)]);
  EXPECT_NE(active_text_field(), 0u);
  EXPECT_EQ(value, "kept");
  // Enter is not the window's here: the field takes it and lets go of the keyboard.
  frame(keys({key_event(Key::Enter), key_event(Key::Enter, {}, KeyAction::Release)}));
  frame();
  EXPECT_EQ(active_text_field(), 0u);
}

}  // namespace
}  // namespace tarn::test
