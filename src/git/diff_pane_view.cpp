#include "git/diff_pane_view.h"

#include <imgui.h>

#include <string>

#include "git/diff_view.h"
#include "core/theme.h"
#include "ui/widgets.h"

namespace tarn {

DiffRequests diff_pane(const DiffPayload& copy, DocumentId document, const std::optional<std::filesystem::path>& root,
                       const GitStatus& git) {
  const DiffCounts counts = count_diff_lines(copy.lines);
  DiffRequests requests;
  diff_toolbar(copy.rel_path, counts.added, counts.removed, root, git, requests.unstage, requests.stage,
               requests.open_file, requests.refresh);
  ImGui::Separator();
  if (!copy.cut_notice.empty()) ui::text_colored(COLOR_WARNING, copy.cut_notice);
  if (copy.lines.empty()) {
    // Centred both ways in what is left of the pane.
    const char* message = "No differences found between working copy and HEAD.";
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 size = ui::text_size(message);
    const ImVec2 at = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(at.x + std::max(0.0f, (avail.x - size.x) / 2.0f), at.y + std::max(0.0f, (avail.y - size.y) / 2.0f)));
    ui::text_colored(COLOR_SECONDARY, message);
    return requests;
  }
  // Named by the document, so its scroll place stays with it when tabs to its left close.
  const std::string id = "diff_scroll" + std::to_string(document.value);
  ImGui::BeginChild(id.c_str(), ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
  const float row_height = ui::mono_font()->FontSize + 3.0f;
  // Rows follow at their height plus the item spacing; the clipper finds the first by division.
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(copy.lines.size()), row_height + ImGui::GetStyle().ItemSpacing.y);
  while (clipper.Step())
    diff_view_body(copy.lines, static_cast<size_t>(clipper.DisplayStart), static_cast<size_t>(clipper.DisplayEnd),
                   row_height);
  clipper.End();
  ImGui::EndChild();
  return requests;
}

}  // namespace tarn
