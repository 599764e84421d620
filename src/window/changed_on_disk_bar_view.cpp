/*
 * Drawing takes the state as const and only reports which button was clicked; the second function
 * makes the change when the caller hands it that answer.
 */
#include "window/changed_on_disk_bar_view.h"

#include <imgui.h>

#include <string>

#include "document/save_close.h"
#include "core/theme.h"
#include "ui/widgets.h"
#include "window/document_actions.h"

namespace tarn {

DiskBarAnswer changed_on_disk_bar(const AppState& app, PanelArea& area, DocumentId document) {
  const ThemePalette palette = theme_palette(app.settings.theme);
  // The document id keeps the bars of two documents apart when both are drawn in one frame:
  // document 7 gives "disk_alert7".
  const std::string id = "disk_alert" + std::to_string(document.value);
  PanelLayout layout;
  layout.id = id.c_str();
  layout.side = PanelSide::Top;
  layout.frame.fill = ui::to_imvec4(scale_color(palette.window, 0.9f));
  layout.frame.edge_line = ui::to_imvec4(COLOR_WARNING);
  layout.frame.margin = PanelMargins{8, 8, 4, 4};
  layout.min_size = 20.0f;
  DiskBarAnswer answer = DiskBarAnswer::None;
  // The callback writes `answer` through its reference capture, so it has to run before show_panel
  // returns.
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

void carry_out_disk_bar_answer(AppState& app, DocumentId document, DiskBarAnswer answer) {
  // None matches neither test, so a frame without a click changes nothing.
  if (answer == DiskBarAnswer::Reload) reload_document_from_disk(app, document);
  else if (answer == DiskBarAnswer::Keep) keep_local_changes(app, document);
}

}  // namespace tarn
