/*
 * Draws the language menu's body afresh each frame and reports a pick. Escape is handled first,
 * then the filter field edits the caller's string, and the names matching the edited text size and
 * fill a scrolling list. The rows point into the static list of language names, so nothing is
 * copied until one is picked. Between frames the filter lives with the caller and the measured
 * width in ImGui's window storage.
 */
#include "syntax/language_picker_view.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

#include "core/lower_case.h"
#include "syntax/language.h"
#include "ui/keyboard_field.h"
#include "ui/widgets.h"

namespace tarn {

// `lowered` runs parallel to language_names(): index i means the same language in both, so neither
// may be reordered or filtered alone.
std::vector<const std::string*> filter_language_names(std::string_view filter) {
  // The names never change, so their lower-cased forms are made once.
  static const std::vector<std::string> lowered = [] {
    std::vector<std::string> out;
    for (const std::string& name : language_names()) out.push_back(lower_case(name));
    return out;
  }();
  const std::string needle = lower_case(filter);
  const auto& names = language_names();
  std::vector<const std::string*> shown;
  for (size_t i = 0; i < names.size(); ++i) {
    if (needle.empty() || lowered[i].find(needle) != std::string::npos) shown.push_back(&names[i]);
  }
  return shown;
}

std::optional<std::string> language_picker(std::string& filter, const std::string& current_language,
                                           const Document* document, FrameInput& input) {
  // Escape closes the picker, from the fields' share of the keys (the filter never sees it).
  if (input.take_chord(Chord{Key::Escape, {}}) || input.take_chord(Chord{Key::Escape, Mods{false, false, false, true}})) {
    // Returns before anything is drawn, so the menu body is missing from this last frame.
    ImGui::CloseCurrentPopup();
    return std::nullopt;
  }
  // Typing goes to the filter at once (ui/keyboard_field.h).
  ui::KeyboardField field;
  field.hint = "Filter languages…";
  field.width = 200.0f;
  field.window_keys = {Key::Escape};
  ui::keyboard_field("##language_filter", filter, field);
  ImGui::Separator();

  const std::vector<const std::string*> shown = filter_language_names(filter);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float row = ImGui::GetTextLineHeightWithSpacing();
  // The widest name sets the list's width, measured again only when the font size changes.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID widest_id = ImGui::GetID("##widest");
  const ImGuiID measured_id = ImGui::GetID("##widest_font_size");
  // Zero means not measured yet; a stored width is at least 200, so it can't be mistaken for that.
  float widest = storage->GetFloat(widest_id, 0.0f);
  if (widest <= 0.0f || storage->GetFloat(measured_id, 0.0f) != ImGui::GetFontSize()) {
    widest = 200.0f;
    for (const std::string& name : language_names()) widest = std::max(widest, ui::text_size(name).x);
    storage->SetFloat(widest_id, widest);
    storage->SetFloat(measured_id, ImGui::GetFontSize());
  }
  const float width = widest + 2.0f * style.WindowPadding.x + style.ScrollbarSize;
  // One button row, the names and the padding: with a 26-pixel button row, 20-pixel rows and
  // padding of 8, three names need 102, while thirty need 642 and scroll within 360.
  const float content = ImGui::GetFrameHeightWithSpacing() + static_cast<float>(shown.size()) * row +
                        2.0f * style.WindowPadding.y;
  const float height = std::min(360.0f, content);

  std::optional<std::string> choice;
  if (ImGui::BeginChild("##languages", ImVec2(width, height), false)) {
    // The button is drawn even without a document; a click then picks nothing.
    if (ui::button("Auto-detect") && document) choice = detect_language(document->path, document->text);
    ImGuiListClipper clipper;
    // Only rows in view are submitted, which needs every row to have the height `row`.
    clipper.Begin(static_cast<int>(shown.size()), row);
    while (clipper.Step()) {
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        const std::string& name = *shown[static_cast<size_t>(i)];
        ImGui::PushID(i);
        if (ui::selectable(name, name == current_language)) choice = name;
        ImGui::PopID();
      }
    }
  }
  // ImGui requires EndChild even when BeginChild returned false, so it stays outside the
  // condition.
  ImGui::EndChild();

  if (choice) ImGui::CloseCurrentPopup();
  return choice;
}

}  // namespace tarn
