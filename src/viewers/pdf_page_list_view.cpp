#include "viewers/pdf_page_list_view.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/textures.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

void draw_page(const PdfPage& page, size_t index, ImVec2 min, ImVec2 size) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImVec2 max(min.x + size.x, min.y + size.y);
  if (page.image && *page.image) {
    draw_texture(dl, **page.image, min, max);
    return;
  }
  dl->AddRectFilled(min, max, IM_COL32(255, 255, 255, 40));
  const std::string text = "Loading page " + std::to_string(index + 1) + "\u2026";
  ImVec2 label = ui::text_size(text);
  ImGui::SetCursorScreenPos(ImVec2(min.x + (size.x - label.x) / 2.0f, min.y + (size.y - label.y) / 2.0f));
  ui::text_weak(text);
}

}  // namespace

PdfPageRange pdf_page_list(const std::vector<PdfPage>& pages, size_t& current_page, float zoom,
                   std::optional<size_t>& scroll_to) {
  const ImVec2 origin = ImGui::GetCursorPos();
  const float avail_w = ImGui::GetContentRegionAvail().x;
  const PdfColumn column = pdf_column(pages, zoom);
  if (scroll_to && *scroll_to < column.tops.size()) ImGui::SetScrollY(column.tops[*scroll_to]);
  const float top = ImGui::GetScrollY() - origin.y;
  const PdfPageRange shown = pdf_visible_pages(column, pages, zoom, top, ImGui::GetWindowHeight());
  for (size_t i = shown.first; i < shown.last; ++i) {
    ImVec2 size(pdf_slot_width(pages[i], zoom), pdf_slot_height(pages[i], zoom));
    ImGui::SetCursorPos(ImVec2(origin.x + std::max(0.0f, (avail_w - size.x) / 2.0f), origin.y + column.tops[i]));
    ImVec2 min = ImGui::GetCursorScreenPos();
    draw_page(pages[i], i, min, size);
    ImGui::SetCursorScreenPos(min);
    ImGui::Dummy(size);  // the slot reacts to hovering only
  }
  // The whole column, so the scroll area knows its extent.
  ImGui::SetCursorPos(origin);
  ImGui::Dummy(ImVec2(std::max(column.width, 1.0f), std::max(column.height, 1.0f)));
  // A requested scroll shows from the next frame on; until then the request is the page.
  bool requested = scroll_to.has_value();
  scroll_to.reset();
  if (!requested && shown.first < shown.last) current_page = shown.first;
  return shown;
}

}  // namespace tarn
