#include "documents/goto_line_view.h"

#include <imgui.h>

#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr float SMALL_TEXT_SCALE = 10.0f / 14.0f;
constexpr float FIELD_WIDTH = 260.0f;

bool has_key_press(const FrameInput& input, Key key) {
  for (const InputEvent& e : input.events)
    if (!e.taken && e.kind == InputEvent::Kind::Key && e.action == KeyAction::Press && e.key == key) return true;
  return false;
}

void go_to_line_input_row(std::string& input_text, bool& submit, bool& close, FrameInput& input) {
  ImGui::AlignTextToFramePadding();
  ui::text("\U0001F4CD");
  ImGui::SameLine();
  ui::input_text("##goto_line_input", input_text, "line[:col]", FIELD_WIDTH);
  // Typing always goes into the field. While another item (the "Go" button) holds the mouse,
  // taking the focus back would swallow that click.
  if (!ImGui::IsAnyItemActive() || ImGui::IsItemActive()) ImGui::SetKeyboardFocusHere(-1);
  ImGui::SameLine();
  if (ui::button("Go") || has_key_press(input, Key::Enter)) submit = true;
  if (has_key_press(input, Key::Escape)) close = true;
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
