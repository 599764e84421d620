#include "viewers/zoom_bar_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/widgets.h"

namespace tarn {

float zoom_step(float from, float steps) {
  return std::clamp(from * std::pow(1.25f, steps), ZOOM_MIN, ZOOM_MAX);
}

void zoom_bar(ViewerZoom& zoom, const std::string& info, float effective) {
  const bool fit = std::holds_alternative<ViewerZoomFit>(zoom);
  std::optional<ViewerZoom> next;
  if (ui::button("\u2212##zoom_out")) next = ViewerZoomCustom{zoom_step(effective, -1)};
  ImGui::SameLine();
  ui::text(std::to_string(static_cast<int>(std::lround(effective * 100.0f))) + "%");
  ImGui::SameLine();
  if (ui::button("+##zoom_in")) next = ViewerZoomCustom{zoom_step(effective, 1)};
  ImGui::SameLine();
  if (ui::selectable("Fit##zoom_fit", fit, 0, ui::text_size("Fit"))) next = ViewerZoomFit{};
  ImGui::SameLine();
  if (ui::button("1:1##zoom_actual")) next = ViewerZoomCustom{1.0f};
  ImGui::SameLine();
  ui::text_weak(info);

  // Ctrl + wheel anywhere over the view (this window and the scroll area inside it).
  const ImGuiIO& io = ImGui::GetIO();
  if (io.KeyCtrl && io.MouseWheel != 0.0f &&
      ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
    next = ViewerZoomCustom{zoom_step(effective, io.MouseWheel)};
  if (next) zoom = *next;
}

}  // namespace tarn
