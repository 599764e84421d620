// The "Find in Project" window's content. Draws and records requests; the search itself runs on
// the task runner (window/search_jobs.h) and its hits stream in while the window is drawn.
#include "search/project_search_view.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/keyboard_field.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr float QUERY_WIDTH = 320.0f;
constexpr Rgba GREY = rgb(0xa0a0a0);

void toggle_label(const char* label, bool& value) {
  ImGui::PushID(label);
  if (ui::selectable(label, value, 0, ui::text_size(label))) value = !value;
  ImGui::PopID();
}

}  // namespace

void project_search_bar(ProjectSearch& ps, ProjectSearchRequests& r, FrameInput& input) {
  ui::text("Search:");
  ImGui::SameLine();
  // The query keeps the keyboard while the window is open, whatever the pointer is over
  // (ui/keyboard_field.h); Enter searches and Escape closes, from wherever the keyboard is.
  ui::KeyboardField field;
  field.hint = "Search across all files\u2026";
  field.width = QUERY_WIDTH;
  field.window_keys = {Key::Enter, Key::Escape};
  ui::keyboard_field("##project_search_query", ps.query, field);
  // The field keeps the keyboard, but a click elsewhere (a toolbar button) still lands.
  ImGui::SetItemAllowOverlap();
  if (input.take_key_down(Key::Enter)) r.search = true;
  ImGui::SameLine();
  toggle_label("Aa", ps.case_sensitive);
  ImGui::SameLine();
  toggle_label(".*", ps.use_regex);
  ImGui::SameLine();
  if (ui::button("Search")) r.search = true;
  const float close_width = ui::text_size("Close").x + ImGui::GetStyle().FramePadding.x * 2;
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - close_width));
  if (ui::button("Close")) r.close = true;
  if (input.take_key_down(Key::Escape)) r.close = true;
}

void project_search_results(const std::vector<SearchMatch>& results, std::optional<SearchPick>& pick) {
  ImGui::PushFont(ui::mono_font());
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(results.size()));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const SearchMatch& m = results[static_cast<size_t>(i)];
      ImGui::PushID(i);
      std::string row = m.display_path() + ":" + std::to_string(m.line_number) + ": " + search_row_text(m);
      if (ui::selectable(row, false)) pick = SearchPick{m.path(), m.line_number};
      ImGui::PopID();
    }
  }
  clipper.End();
  ImGui::PopFont();
}

void project_search_window(ProjectSearch& ps, ProjectSearchRequests& r, FrameInput& input) {
  project_search_bar(ps, r, input);
  if (!ps.status.empty()) ui::text_colored(GREY, ps.status);
  if (!ps.skipped.empty()) {
    // Files searched only up to a line: named on one line, all of them in its hover box.
    ui::text_colored(GREY, ui::elide_to_width(search_skips_line(ps.skipped), ImGui::GetContentRegionAvail().x));
    if (ImGui::IsItemHovered()) ui::tooltip(search_skips_list(ps.skipped));
  }
  ImGui::Separator();
  if (ImGui::BeginChild("##project_search_results", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar))
    project_search_results(ps.results, r.pick);
  ImGui::EndChild();
}

}  // namespace tarn
