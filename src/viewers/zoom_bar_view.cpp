#include "viewers/zoom_bar_view.h"

#include <imgui.h>

#include <optional>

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
  if (ui::selectable("1:1##zoom_actual", custom && custom->factor == 1.0f, 0, ui::text_size("1:1")))
    zoom = ViewerZoomCustom{1.0f};
  ImGui::SameLine();
  if (ui::selectable("Fit##zoom_fit", std::holds_alternative<ViewerZoomFit>(zoom), 0, ui::text_size("Fit")))
    zoom = ViewerZoomFit{};
  ImGui::SameLine();
  ui::text_weak(info);

  // Ctrl + wheel anywhere over the view (this window and the scroll area inside it).
  const ImGuiIO& io = ImGui::GetIO();
  if (io.KeyCtrl && io.MouseWheel != 0.0f &&
      ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
    zoom = ViewerZoomCustom{zoom_by(effective, wheel_zoom_factor(io.MouseWheel))};
}

}  // namespace tarn
