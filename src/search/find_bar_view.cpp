// The find and replace bar: one row of fields, buttons, toggles and the match count. Draws and
// records what was asked for; the window carries it out after the row.
#include "search/find_bar_view.h"

#include <imgui.h>
#include <imgui_internal.h>  // GetActiveID: whether the find field has the keyboard

#include <algorithm>
#include <string>

#include "ui/keyboard_field.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr float FIND_WIDTH = 180.0f;
constexpr float REPLACE_WIDTH = 160.0f;

constexpr const char* FIND_FIELD = "##find_query";

// Enter for the find field (any press or repeat this frame, taken), and whether Shift was held.
bool take_enter(FrameInput& input, bool* shift) {
  bool any = false;
  for (InputEvent& e : input.events) {
    if (!e.waits_for(KeyTaker::Fields) || !e.is_key_down() || e.key != Key::Enter) continue;
    if (!any) *shift = e.physical.shift || e.mods.shift;
    e.taken = true;
    any = true;
  }
  return any;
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
  // The field takes the keyboard when asked (⌘F); Enter is the bar's while the field has it, so
  // the field keeps the keyboard and Enter can be pressed again and again.
  const bool field_had_keys = ImGui::GetActiveID() == ImGui::GetID(FIND_FIELD);
  ui::KeyboardField field;
  field.width = FIND_WIDTH;
  field.keep = false;
  field.request = &find.focus_request;
  field.window_keys = {Key::Enter};
  ui::keyboard_field(FIND_FIELD, find.query, field);
  bool shift = false;
  if (field_had_keys && take_enter(input, &shift)) {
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
  // A keyboard field too, so a click on the bar's buttons leaves the keyboard with it; Enter
  // only ends its editing (the field lets go of the keyboard).
  ui::KeyboardField replace;
  replace.width = REPLACE_WIDTH;
  replace.keep = false;
  ui::keyboard_field("##replace_text", find.replacement, replace);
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
