/*
 * Draws the navigation row and turns its input into changes of the view and of the scroll request.
 * Button targets and the parsing of the typed number are left to the page-input functions, so the
 * widgets hold no page arithmetic. Items are joined by SameLine up to the zoom bar, which ends the
 * row.
 */
#include "viewers/pdf_page_bar_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "ui/widgets.h"
#include "viewers/pdf_page_input.h"
#include "viewers/viewer_info.h"
#include "viewers/zoom_bar_view.h"

namespace tarn {
namespace {

bool nav_button(const char* label, const char* hover) {
  bool clicked = ui::button(label);
  // The hover test refers to the last item drawn, so it must directly follow the button.
  if (ImGui::IsItemHovered()) ui::tooltip(hover);
  ImGui::SameLine();
  return clicked;
}

}  // namespace

void pdf_page_bar(PdfView& view, std::optional<size_t>& scroll_to, size_t page_count, float zoom) {
  auto button = [&](PdfPageButton which, const char* label, const char* hover) {
    if (!nav_button(label, hover)) return;
    if (auto page = pdf_button_target(which, view.current_page, page_count)) pdf_go_to_page(view, scroll_to, *page);
  };
  // ImGui hides what follows "##" and uses it for the widget's ID.
  button(PdfPageButton::First, "\u23ee##pdf_first", "First page");
  button(PdfPageButton::Previous, "\u25c0##pdf_prev", "Previous page");
  ui::text("Page");
  ImGui::SameLine();
  // Only Enter commits (the field gives up focus with it); leaving the field by a click does not.
  if (ui::input_text("##pdf_page", view.page_input, nullptr, 36.0f, ImGuiInputTextFlags_EnterReturnsTrue))
    pdf_commit_page_input(view, scroll_to);
  ImGui::SameLine();
  ui::text("of " + std::to_string(page_count));
  ImGui::SameLine();
  button(PdfPageButton::Next, "\u25b6##pdf_next", "Next page");
  button(PdfPageButton::Last, "\u23ed##pdf_last", "Last page");
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine();
  zoom_bar(view.zoom, pdf_info_text(view), zoom);
}

}  // namespace tarn
