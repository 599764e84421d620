/*
 * Draws a warning strip with two buttons and reports the click as a value instead of acting on it;
 * None means neither was clicked.
 */
#include "document/changed_on_disk_bar_view.h"

#include <imgui.h>

#include <string>

#include "core/theme.h"
#include "ui/widgets.h"

namespace tarn {

DiskBarAnswer changed_on_disk_bar(Theme theme, PanelArea& area, DocumentId document) {
  const ThemePalette palette = theme_palette(theme);
  // A named local, so that the pointer from c_str() stays valid through show_panel; the document
  // number keeps the ids of different documents apart.
  const std::string id = "disk_alert" + std::to_string(document.value);
  PanelLayout layout;
  layout.id = id.c_str();
  layout.side = PanelSide::Top;
  layout.frame.fill = ui::to_imvec4(scale_color(palette.window, 0.9f));
  layout.frame.edge_line = ui::to_imvec4(COLOR_WARNING);
  layout.frame.margin = PanelMargins{8, 8, 4, 4};
  layout.min_size = 20.0f;
  DiskBarAnswer answer = DiskBarAnswer::None;
  show_panel(area, layout, [&] {
    ImGui::AlignTextToFramePadding();
    ui::text_colored(COLOR_WARNING, "\u26a0 File modified on disk by another program.");
    ImGui::SameLine();
    if (ui::button("Reload from disk")) answer = DiskBarAnswer::Reload;
    ImGui::SameLine();
    if (ui::button("Ignore / Keep local changes")) answer = DiskBarAnswer::Keep;
  });
  return answer;
}

}  // namespace tarn
