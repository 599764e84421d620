/*
 * Draws the modes as a row of entries, writes a chosen one straight into the caller's `mode`, and
 * ends with the key hint. The last `SameLine` replaces the loop's default spacing with a 16 pixel
 * gap.
 */
#include "viewers/markdown_mode_bar_view.h"

#include <imgui.h>

#include <string>

#include "core/theme.h"
#include "ui/widgets.h"

namespace tarn {

void markdown_mode_bar(MarkdownMode& mode, std::string_view cycle_keys) {
  struct Entry {
    const char* label;
    MarkdownMode mode;
  };
  static constexpr Entry entries[] = {
      {"Source", MarkdownMode::Source}, {"Split", MarkdownMode::Split}, {"Preview", MarkdownMode::Preview}};
  for (const Entry& e : entries) {
    if (ui::selectable(e.label, mode == e.mode, 0, ui::text_size(e.label))) mode = e.mode;
    ImGui::SameLine();
  }
  ImGui::SameLine(0.0f, 16.0f);
  ui::text_colored(COLOR_SECONDARY, std::string(cycle_keys) + " to cycle");
}

}  // namespace tarn
