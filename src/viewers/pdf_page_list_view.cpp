#include "viewers/pdf_page_list_view.h"

#include <imgui.h>

#include <algorithm>

#include "ui/widgets.h"

namespace tarn {

void pdf_page_list(const std::vector<PdfPage>& pages, size_t& current_page, float zoom,
                   std::optional<size_t>& scroll_to) {
  const ImVec2 origin = ImGui::GetCursorPos();
  const float avail_w = ImGui::GetContentRegionAvail().x;
  const float top = ImGui::GetScrollY();
  const float view_h = ImGui::GetWindowHeight();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  float y = origin.y;
  std::optional<size_t> first_visible;
  for (size_t i = 0; i < pages.size(); ++i) {
    ImVec2 size(std::max(1.0f, pages[i].width * zoom), std::max(1.0f, pages[i].height * zoom));
    if (scroll_to && *scroll_to == i) ImGui::SetScrollY(y - origin.y);
    if (!first_visible && y + size.y > top) first_visible = i;
    ImGui::SetCursorPos(ImVec2(origin.x + std::max(0.0f, (avail_w - size.x) / 2.0f), y));
    // Pages outside the view take their place without drawing.
    if (y + size.y >= top && y <= top + view_h) {
      ImVec2 min = ImGui::GetCursorScreenPos();
      ImVec2 max(min.x + size.x, min.y + size.y);
      if (pages[i].image && *pages[i].image) {
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>((*pages[i].image)->id)), min, max);
      } else {
        dl->AddRectFilled(min, max, IM_COL32(255, 255, 255, 40));
        ImVec2 label = ui::text_size("Loading page " + std::to_string(i + 1) + "\u2026");
        ImGui::SetCursorScreenPos(ImVec2(min.x + (size.x - label.x) / 2.0f, min.y + (size.y - label.y) / 2.0f));
        ui::text_weak("Loading page " + std::to_string(i + 1) + "\u2026");
        ImGui::SetCursorScreenPos(min);
      }
    }
    ImGui::Dummy(size);
    y += size.y + PDF_PAGE_GAP;
  }
  // A requested scroll shows from the next frame on; until then the request is the page.
  bool requested = scroll_to.has_value();
  scroll_to.reset();
  if (!requested && first_visible) current_page = *first_visible;
}

}  // namespace tarn
