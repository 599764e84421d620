#include "viewers/pdf_page_bar_view.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>

#include "ui/widgets.h"
#include "viewers/zoom_bar_view.h"

namespace tarn {

std::optional<size_t> parse_page_input(const std::string& text, size_t page_count) {
  if (page_count == 0) return std::nullopt;
  size_t start = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  std::string digits = text.substr(start, end - start + 1);
  if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  unsigned long long n = std::strtoull(digits.c_str(), nullptr, 10);
  return static_cast<size_t>(std::clamp<unsigned long long>(n, 1, page_count) - 1);
}

void pdf_page_bar(PdfView& view, std::optional<size_t>& scroll_to, size_t page_count, float zoom) {
  const size_t last = page_count > 0 ? page_count - 1 : 0;
  std::optional<size_t> go;
  if (ui::button("\u23ee##pdf_first")) go = 0;
  ImGui::SameLine();
  if (ui::button("\u25c0##pdf_prev")) go = view.current_page > 0 ? view.current_page - 1 : 0;
  ImGui::SameLine();
  if (ui::input_text("##pdf_page", view.page_input, nullptr, 48.0f, ImGuiInputTextFlags_EnterReturnsTrue))
    go = parse_page_input(view.page_input, page_count);
  // The field follows the visible page unless the user is typing in it.
  bool editing = ImGui::IsItemActive();
  ImGui::SameLine();
  ui::text("/ " + std::to_string(page_count));
  ImGui::SameLine();
  if (ui::button("\u25b6##pdf_next")) go = std::min(view.current_page + 1, last);
  ImGui::SameLine();
  if (ui::button("\u23ed##pdf_last")) go = last;
  ImGui::SameLine();
  if (go && page_count > 0) {
    view.current_page = *go;
    scroll_to = *go;
  }
  if (!editing || go) view.page_input = std::to_string(view.current_page + 1);
  zoom_bar(view.zoom, "PDF \u00b7 " + std::to_string(page_count) + " pages", zoom);
  if (view.rendered < page_count) {
    ImGui::SameLine();
    ui::text_weak("Rendering " + std::to_string(view.rendered) + "/" + std::to_string(page_count) + "\u2026");
  }
}

}  // namespace tarn
