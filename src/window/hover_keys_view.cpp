/*
 * Shows a command's keys in a tooltip; call it right after the item, since ImGui tests the last
 * one submitted.
 */
#include "window/hover_keys_view.h"

#include <imgui.h>

#include "ui/widgets.h"
#include "window/command_registry.h"

namespace tarn::bar {

void hover_text_with_keys(const AppState& app, std::string_view text, std::string_view id) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ui::tooltip(with_keys(app, text, id));
}

}  // namespace tarn::bar
