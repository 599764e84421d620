#include "viewers/image_view.h"

#include <imgui.h>

#include <algorithm>

#include "ui/textures.h"
#include "viewers/image_layout.h"

namespace tarn {
namespace {

constexpr ImU32 opaque(uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255); }

// The base over the whole picture, then only the light squares that show: a picture zoomed to
// thousands of points costs one view of squares.
void checkerboard(ImDrawList* dl, ImVec2 min, ImVec2 max) {
  dl->AddRectFilled(min, max, opaque(CHECKER_BASE_RGB));
  const ImVec2 clip_min = dl->GetClipRectMin(), clip_max = dl->GetClipRectMax();
  const CheckerSquares squares =
      checker_squares(ScreenRect{min.x, min.y, max.x, max.y}, ScreenRect{clip_min.x, clip_min.y, clip_max.x, clip_max.y});
  const ImU32 light = opaque(CHECKER_SQUARE_RGB);
  for (int64_t row = squares.row_begin; row < squares.row_end; ++row)
    for (int64_t col = squares.col_begin; col < squares.col_end; ++col) {
      if (!checker_square_light(row, col)) continue;
      const ImVec2 a(min.x + float(col) * CHECKER_SQUARE, min.y + float(row) * CHECKER_SQUARE);
      dl->AddRectFilled(a, ImVec2(std::min(max.x, a.x + CHECKER_SQUARE), std::min(max.y, a.y + CHECKER_SQUARE)), light);
    }
}

}  // namespace

void image_view(float width, float height, float zoom, const ImageFrame& frame) {
  // At least a point each way: ImGui refuses empty items.
  const ImVec2 size(std::max(1.0f, width * zoom), std::max(1.0f, height * zoom));
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImageMargins margin = image_margins(avail.x, avail.y, size.x, size.y);
  const ImVec2 cursor = ImGui::GetCursorPos();
  ImGui::SetCursorPos(ImVec2(cursor.x + margin.x, cursor.y + margin.y));
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 max(min.x + size.x, min.y + size.y);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(min, max, true);  // the picture's rectangle within the visible area
  checkerboard(dl, min, max);
  if (const auto* texture = std::get_if<TextureRef>(&frame.image); texture && *texture)
    draw_texture(dl, **texture, min, max);
  dl->PopClipRect();
  ImGui::Dummy(size);
}

}  // namespace tarn
