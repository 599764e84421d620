#include "viewers/pdf_page_list_view.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "ui/glyphs/glyphs.h"
#include "ui/textures.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr ImU32 PENDING_FILL = IM_COL32(0xf0, 0xf0, 0xf0, 0xff);
constexpr ImU32 PENDING_TEXT = IM_COL32(0xa0, 0xa0, 0xa0, 0xff);
constexpr float PENDING_TEXT_SIZE = 14.0f;

void draw_page(const PdfPage& page, size_t index, ImVec2 min, ImVec2 size) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImVec2 max(min.x + size.x, min.y + size.y);
  if (page.image && *page.image) {
    draw_texture(dl, **page.image, min, max);
    return;
  }
  dl->AddRectFilled(min, max, PENDING_FILL);
  // Centred on the slot and not wrapped: on a narrow slot it reaches past the edges.
  const std::string text = display("Rendering Page " + std::to_string(index + 1) + "\u2026");
  ImFont* font = ui::ui_font();
  const ImVec2 extent = font->CalcTextSizeA(PENDING_TEXT_SIZE, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  const ImVec2 at(min.x + (size.x - extent.x) / 2.0f, min.y + (size.y - extent.y) / 2.0f);
  dl->AddText(font, PENDING_TEXT_SIZE, at, PENDING_TEXT, text.data(), text.data() + text.size());
}

}  // namespace

PdfPageRange pdf_page_list(const std::vector<PdfPage>& pages, PdfColumn& kept, size_t& current_page, float zoom,
                           std::optional<size_t>& scroll_to) {
  const ImVec2 origin = ImGui::GetCursorPos();
  const float column_w = ImGui::GetContentRegionAvail().x;
  const PdfColumn& column = pdf_column_kept(kept, pages, zoom, PDF_PAGE_GAP + ImGui::GetStyle().ItemSpacing.y);
  if (scroll_to && *scroll_to < pages.size()) {
    // Takes effect from the next frame on; the scroll area clamps it to its range.
    const PdfScroll s =
        pdf_centre_scroll(column, pages, *scroll_to, zoom, column_w, ImGui::GetWindowWidth(), ImGui::GetWindowHeight());
    ImGui::SetScrollX(origin.x + s.x);
    ImGui::SetScrollY(origin.y + s.y);
  }
  scroll_to.reset();
  const float top = ImGui::GetScrollY() - origin.y;
  const PdfPageRange shown = pdf_visible_pages(column, pages, zoom, top, ImGui::GetWindowHeight());
  for (size_t i = shown.first; i < shown.last; ++i) {
    ImVec2 size(pdf_slot_width(pages[i], zoom), pdf_slot_height(pages[i], zoom));
    ImGui::SetCursorPos(ImVec2(origin.x + pdf_slot_left(size.x, column_w), origin.y + column.tops[i]));
    ImVec2 min = ImGui::GetCursorScreenPos();
    draw_page(pages[i], i, min, size);
    ImGui::Dummy(size);  // the slot reacts to hovering only
  }
  // The whole column, so the scroll area knows its extent.
  ImGui::SetCursorPos(origin);
  ImGui::Dummy(ImVec2(std::max(column.width, 1.0f), std::max(column.height, 1.0f)));
  // Every visible page claims it in turn: the lowest one in view is the current page.
  if (shown.first < shown.last) current_page = shown.last - 1;
  return shown;
}

}  // namespace tarn
