// The find and replace bar: one row of fields, buttons, toggles and the match count. Draws and
// records what was asked for; the window carries it out after the row.
#include "search/find_bar_view.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr float FIND_WIDTH = 180.0f;
constexpr float REPLACE_WIDTH = 160.0f;

bool enter_pressed(const FrameInput& input, bool* shift) {
  for (const InputEvent& e : input.events) {
    if (e.kind == InputEvent::Kind::Key && e.action != KeyAction::Release && e.key == Key::Enter) {
      *shift = e.physical.shift || e.mods.shift;
      return true;
    }
  }
  return false;
}

// A label that shows highlighted while on and flips its flag when clicked.
void toggle_label(const char* label, bool& value, const char* hover) {
  ImGui::PushID(label);
  if (ui::selectable(label, value, 0, ui::text_size(label))) value = !value;
  if (ImGui::IsItemHovered()) ui::tooltip(hover);
  ImGui::PopID();
}

}  // namespace

void find_replace_bar(FindState& find, const FindBarTarget& target, FrameInput& input, FindBarRequests& r) {
  ui::text("Find:");
  ImGui::SameLine();
  if (find.focus_request) {
    ImGui::SetKeyboardFocusHere();
    find.focus_request = false;
  }
  ui::input_text("##find_query", find.query, nullptr, FIND_WIDTH);
  bool shift = false;
  if (ImGui::IsItemDeactivated() && enter_pressed(input, &shift)) {
    (shift ? r.previous : r.next) = true;
    r.refocus = true;
  }
  ImGui::SameLine();
  if (ui::button("Next")) r.next = true;
  ImGui::SameLine();
  if (ui::button("Prev")) r.previous = true;
  ImGui::SameLine();
  ImGui::TextDisabled("|");
  ImGui::SameLine();
  ui::text("Replace:");
  ImGui::SameLine();
  ui::input_text("##replace_text", find.replacement, nullptr, REPLACE_WIDTH);
  ImGui::SameLine();
  if (ui::button("Replace")) r.replace = true;
  ImGui::SameLine();
  if (ui::button("Replace All")) r.replace_all = true;
  ImGui::SameLine();
  ImGui::TextDisabled("|");
  ImGui::SameLine();
  toggle_label("Aa", find.case_sensitive, "Case sensitive");
  ImGui::SameLine();
  toggle_label(".*", find.regex, "Regular expression");
  if (!find.query.empty()) {
    ImGui::SameLine();
    ui::text_weak(std::to_string(find_bar_match_count(find, target)) + " matches");
  }
  const float close_width = ui::text_size("\u00D7").x + ImGui::GetStyle().FramePadding.x * 2;
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - close_width));
  if (ui::small_button("\u00D7")) r.close = true;
}

}  // namespace tarn
