#include "viewers/image_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace tarn {
namespace {

void checkerboard(ImDrawList* dl, ImVec2 min, ImVec2 max) {
  const float cell = 8.0f;
  const ImU32 light = IM_COL32(204, 204, 204, 255), dark = IM_COL32(153, 153, 153, 255);
  dl->AddRectFilled(min, max, light);
  dl->PushClipRect(min, max, true);
  ImVec2 clip_min = dl->GetClipRectMin(), clip_max = dl->GetClipRectMax();
  // Only the visible cells: a large picture at a high zoom would otherwise mean millions.
  int x0 = std::max(0, int((clip_min.x - min.x) / cell)), y0 = std::max(0, int((clip_min.y - min.y) / cell));
  int x1 = int(std::ceil((std::min(clip_max.x, max.x) - min.x) / cell));
  int y1 = int(std::ceil((std::min(clip_max.y, max.y) - min.y) / cell));
  for (int y = y0; y < y1; ++y)
    for (int x = x0 + ((x0 + y) & 1); x < x1; x += 2)
      dl->AddRectFilled(ImVec2(min.x + x * cell, min.y + y * cell),
                        ImVec2(std::min(max.x, min.x + (x + 1) * cell), std::min(max.y, min.y + (y + 1) * cell)), dark);
  dl->PopClipRect();
}

}  // namespace

void image_view(float width, float height, float zoom, const ImageFrame& frame) {
  ImVec2 size(std::max(1.0f, width * zoom), std::max(1.0f, height * zoom));
  ImVec2 avail = ImGui::GetContentRegionAvail();
  ImVec2 cursor = ImGui::GetCursorPos();
  ImGui::SetCursorPos(ImVec2(cursor.x + std::max(0.0f, (avail.x - size.x) / 2.0f),
                             cursor.y + std::max(0.0f, (avail.y - size.y) / 2.0f)));
  ImVec2 min = ImGui::GetCursorScreenPos();
  ImVec2 max(min.x + size.x, min.y + size.y);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  checkerboard(dl, min, max);
  if (const auto* texture = std::get_if<TextureRef>(&frame.image); texture && *texture)
    dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>((*texture)->id)), min, max);
  ImGui::Dummy(size);
}

}  // namespace tarn
