#include "viewers/pdf_page_bar_view.h"

#include <imgui.h>

#include <string>

#include "ui/widgets.h"
#include "viewers/pdf_page_input.h"
#include "viewers/zoom_bar_view.h"

namespace tarn {
namespace {

bool nav_button(const char* label, const char* hover) {
  bool clicked = ui::button(label);
  if (ImGui::IsItemHovered()) ui::tooltip(hover);
  ImGui::SameLine();
  return clicked;
}

}  // namespace

void pdf_page_bar(PdfView& view, std::optional<size_t>& scroll_to, size_t page_count, float zoom) {
  // A button moves to its page and shows its number in the field.
  auto go_to = [&](size_t page) {
    view.current_page = page;
    view.page_input = std::to_string(page + 1);
    scroll_to = page;
  };
  if (nav_button("\u23ee##pdf_first", "First page") && view.current_page != 0) go_to(0);
  if (nav_button("\u25c0##pdf_prev", "Previous page") && view.current_page > 0) go_to(view.current_page - 1);
  ui::text("Page");
  ImGui::SameLine();
  // Only Enter commits; leaving the field by a click does not.
  if (ui::input_text("##pdf_page", view.page_input, nullptr, 36.0f, ImGuiInputTextFlags_EnterReturnsTrue)) {
    if (auto page = parse_page_input(view.page_input, page_count)) {
      view.current_page = *page;  // the field keeps the text as typed
      scroll_to = *page;
    }
  }
  ImGui::SameLine();
  ui::text("of " + std::to_string(page_count));
  ImGui::SameLine();
  if (nav_button("\u25b6##pdf_next", "Next page") && view.current_page + 1 < page_count) go_to(view.current_page + 1);
  if (nav_button("\u23ed##pdf_last", "Last page") && view.current_page + 1 < page_count) go_to(page_count - 1);
  ui::text_weak("|");
  ImGui::SameLine();
  std::string info = "PDF \u00b7 " + std::to_string(page_count) + " pages";
  if (view.rendered < page_count)
    info += " \u00b7 rendering " + std::to_string(view.rendered) + "/" + std::to_string(page_count);
  zoom_bar(view.zoom, info, zoom);
}

}  // namespace tarn
