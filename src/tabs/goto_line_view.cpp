#include "tabs/goto_line_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "core/utf8.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr float SMALL_TEXT_SCALE = 10.0f / 14.0f;
constexpr float FIELD_WIDTH = 260.0f;
constexpr const char* FIELD_ID = "##goto_line_input";

void append_typed_text(const FrameInput& input, std::string& text) {
  for (const InputEvent& e : input.events)
    if (!e.taken && e.kind == InputEvent::Kind::Text && e.text >= 0x20 && e.text != 0x7F) append_utf8(text, e.text);
}

bool has_key_press(const FrameInput& input, Key key) {
  for (const InputEvent& e : input.events)
    if (!e.taken && e.kind == InputEvent::Kind::Key && e.action == KeyAction::Press && e.key == key) return true;
  return false;
}

void go_to_line_input_row(std::string& input_text, bool& submit, bool& close, FrameInput& input) {
  ImGui::AlignTextToFramePadding();
  ui::text("\U0001F4CD");
  ImGui::SameLine();
  // ImGui activates a field a frame after focus is asked for and ignores typing in the frame it
  // activates it, so the first keys after Ctrl+G would be lost. Until the field is active they
  // are added here; the field starts from the text it is given when it activates.
  if (ImGui::GetActiveID() != ImGui::GetID(FIELD_ID)) append_typed_text(input, input_text);
  ui::input_text(FIELD_ID, input_text, "line[:col]", FIELD_WIDTH);
  // Focus from code selects the whole text, which the next key would replace: the caret goes
  // after what was typed instead (a click places it where it lands, as usual).
  if (ImGui::IsItemActive() && ImGui::GetCurrentContext()->ActiveIdIsJustActivated &&
      !ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    if (ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID())) {
      state->Stb.cursor = state->CurLenW;
      state->ClearSelection();
    }
  }
  // Typing always goes into the field. Taking the focus back while a click starts or while
  // another item ("Go") holds the mouse would swallow that click.
  const bool pointer_busy = ImGui::IsAnyItemActive() || ImGui::IsMouseClicked(ImGuiMouseButton_Left);
  if (!pointer_busy || ImGui::IsItemActive()) ImGui::SetKeyboardFocusHere(-1);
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
