/*
 * Draws the row of zoom controls and turns clicks or the frame's gesture into a new zoom. Both
 * functions start from the factor on screen, so "+" under Fit at 0.8 leaves a Custom factor of
 * 1.0.
 */
#include "viewers/zoom_bar_view.h"

#include <imgui.h>


#include "core/theme.h"
#include "ui/widgets.h"

namespace tarn {

void zoom_bar(ViewerZoom& zoom, const std::string& info, float effective) {
  if (ui::button("\u2212##zoom_out")) zoom = ViewerZoomCustom{zoom_out(effective)};
  if (ImGui::IsItemHovered()) ui::tooltip("Zoom out");
  ImGui::SameLine();
  ui::text(zoom_percent_text(effective));
  ImGui::SameLine();
  if (ui::button("+##zoom_in")) zoom = ViewerZoomCustom{zoom_in(effective)};
  if (ImGui::IsItemHovered()) ui::tooltip("Zoom in");
  ImGui::SameLine();
  // Selected looks are read after the buttons to their left have acted this frame.
  const auto* custom = std::get_if<ViewerZoomCustom>(&zoom);
  // custom points into zoom, so it must not be read once the assignment below has run. The Fit
  // entry asks the variant again instead.
  if (ui::selectable("1:1##zoom_actual", custom && custom->factor == 1.0f, 0, ui::text_size("1:1")))
    zoom = ViewerZoomCustom{1.0f};
  ImGui::SameLine();
  if (ui::selectable("Fit##zoom_fit", std::holds_alternative<ViewerZoomFit>(zoom), 0, ui::text_size("Fit")))
    zoom = ViewerZoomFit{};
  ImGui::SameLine();
  ui::text_weak("|");
  ImGui::SameLine();
  ui::text_colored(COLOR_SECONDARY, info);
}

bool apply_zoom_gesture(ViewerZoom& zoom, float effective, float factor, ImVec2 min, ImVec2 max) {
  // Exactly 1 means no gesture. Leaving here keeps Fit as it is, where going on would turn it into
  // a Custom factor.
  if (factor == 1.0f) return false;
  if (!ImGui::IsMouseHoveringRect(min, max, true) ||
      !ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
    return false;
  zoom = ViewerZoomCustom{zoom_by(effective, factor)};
  return true;
}

}  // namespace tarn
