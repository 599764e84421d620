#include "tabs/goto_line_view.h"

#include <imgui.h>

#include "ui/keyboard_field.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr float SMALL_TEXT_SCALE = 10.0f / 14.0f;
constexpr float FIELD_WIDTH = 260.0f;
constexpr const char* FIELD_ID = "##goto_line_input";

void go_to_line_input_row(std::string& input_text, bool& submit, bool& close, FrameInput& input) {
  ImGui::AlignTextToFramePadding();
  ui::text("\U0001F4CD");
  ImGui::SameLine();
  // Typing always goes into the field (ui/keyboard_field.h); Enter and Escape are the window's.
  ui::KeyboardField field;
  field.hint = "line[:col]";
  field.width = FIELD_WIDTH;
  field.window_keys = {Key::Enter, Key::Escape};
  ui::keyboard_field(FIELD_ID, input_text, field);
  ImGui::SameLine();
  // A first press, any modifiers; a repeat alone does not submit or close (it is taken all the
  // same: the window's keys reach nothing else).
  const bool go = ui::button("Go");
  if (input.take_key_press(Key::Enter) || go) submit = true;
  if (input.take_key_press(Key::Escape)) close = true;
}

}  // namespace

void go_to_line_window(std::string& input_text, bool& submit, bool& close, FrameInput& input) {
  ImGui::SetWindowFontScale(SMALL_TEXT_SCALE);
  ui::text("Enter line or line:col (e.g. 42 or 42:10):");
  ImGui::SetWindowFontScale(1.0f);
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  go_to_line_input_row(input_text, submit, close, input);
}

}  // namespace tarn
