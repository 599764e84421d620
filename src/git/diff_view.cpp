#include "git/diff_view.h"

#include <imgui.h>

#include "core/theme.h"
#include "ui/widgets.h"

namespace tarn {

void diff_toolbar(const std::string& rel_path, size_t added, size_t removed,
                  const std::optional<std::filesystem::path>&, const GitStatus& git, bool& unstage, bool& stage,
                  bool& open_file, bool& refresh) {
  ui::text("\U0001F33F Working Tree vs HEAD:");
  ImGui::SameLine();
  ui::text(rel_path);
  ImGui::SameLine();
  ui::text_colored(COLOR_SUCCESS, "+" + std::to_string(added));
  ImGui::SameLine();
  ui::text_colored(COLOR_ERROR, "-" + std::to_string(removed));
  ImGui::SameLine();
  bool staged = false;
  for (const GitFileEntry& e : git.staged) staged = staged || e.rel_path == rel_path;
  if (staged) {
    if (ui::button("\u2796 Unstage")) unstage = true;
  } else if (ui::button("\u2795 Stage")) {
    stage = true;
  }
  ImGui::SameLine();
  if (ui::button("\U0001F4C4 Open File")) open_file = true;
  ImGui::SameLine();
  if (ui::button("\u27F3 Refresh Diff")) refresh = true;
}

void diff_view_body(const std::vector<DiffLine>& lines, size_t first, size_t last, float row_height) {
  ImGui::PushFont(ui::mono_font());
  auto number = [](const std::optional<uint64_t>& n) {
    std::string s = n ? std::to_string(*n) : "";
    return std::string(s.size() < 5 ? 5 - s.size() : 0, ' ') + s;
  };
  for (size_t i = first; i < last && i < lines.size(); ++i) {
    const DiffLine& l = lines[i];
    float y = ImGui::GetCursorPosY();
    if (l.kind == DiffLineKind::Hunk) {
      ui::text_colored(COLOR_INFO, l.text);
    } else {
      const char* prefix = l.kind == DiffLineKind::Added ? "+ " : l.kind == DiffLineKind::Removed ? "- " : "  ";
      std::string row = number(l.old_line) + " " + number(l.new_line) + " " + prefix + l.text;
      if (l.kind == DiffLineKind::Added) ui::text_colored(COLOR_SUCCESS, row);
      else if (l.kind == DiffLineKind::Removed) ui::text_colored(COLOR_ERROR, row);
      else ui::text(row);
    }
    ImGui::SetCursorPosY(y + row_height);
  }
  ImGui::PopFont();
}

}  // namespace tarn
