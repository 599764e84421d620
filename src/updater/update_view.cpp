// Sections: helpers (right-aligned controls), the three banners, the update row that
// the settings and About windows share.
#include "updater/update_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/bar_items.h"
#include "core/theme.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr Rgba NOTES_COLOR = rgb(0xc8d2e1);

// Moves the cursor so that items of `width` in all end at the row's right edge (or right after
// what the row already holds, when that is further right).
void right_align(float width) {
  ImGui::SameLine();
  const float x = ImGui::GetWindowContentRegionMax().x - width;
  if (x > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(x);
}

}  // namespace

// ---- banners ---------------------------------------------------------------------------------

UpdateRequest update_available_banner(const UpdateState& state) {
  const auto* available = std::get_if<UpdateAvailable>(&state);
  if (!available) return UpdateRequest::None;
  UpdateRequest request = UpdateRequest::None;
  // The controls are measured first: the note gets what they leave, each line cut to fit, so
  // "⚡ Update Now" and "×" stay on the window whatever the note says.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float close_w = ui::text_size("\u00D7").x + ImGui::GetStyle().FramePadding.x * 2.0f;
  const float controls = bar::button_width("\u26A1 Update Now") + spacing + close_w;
  ImGui::AlignTextToFramePadding();
  ui::text("\U0001F680");
  ImGui::SameLine();
  bar::strong_text("Tarn v" + available->info.version + " is available!", COLOR_INFO);
  if (!available->info.notes.empty()) {
    ImGui::SameLine();
    const float room = ImGui::GetContentRegionAvail().x - controls - spacing;
    const std::string shown = ui::elide_to_width(available->info.notes, std::max(room, 0.0f));
    ui::text_colored(NOTES_COLOR, shown);
    if (shown != available->info.notes) bar::hover_text(available->info.notes);
  }
  right_align(controls);
  if (ui::button("\u26A1 Update Now")) request = UpdateRequest::Download;
  bar::hover_text("Download and install update automatically");
  ImGui::SameLine();
  if (ui::small_button("\u00D7")) request = UpdateRequest::Dismiss;
  bar::hover_text("Dismiss");
  return request;
}

UpdateRequest update_downloading_banner() {
  UpdateRequest request = UpdateRequest::None;
  ImGui::AlignTextToFramePadding();
  bar::spinner(nullptr);
  ImGui::SameLine();
  bar::strong_text("Downloading Tarn update in background\u2026", COLOR_WARNING);
  right_align(bar::button_width("Cancel"));
  if (ui::button("Cancel")) request = UpdateRequest::CancelDownload;
  bar::hover_text("Stop the download");
  return request;
}

UpdateRequest update_ready_banner() {
  UpdateRequest request = UpdateRequest::None;
  ImGui::AlignTextToFramePadding();
  ui::text("\u2705");
  ImGui::SameLine();
  bar::strong_text("Update downloaded and ready!", COLOR_SUCCESS);
  right_align(bar::button_width("\U0001F504 Restart & Apply Update"));
  if (ui::button("\U0001F504 Restart & Apply Update")) request = UpdateRequest::Install;
  return request;
}

// ---- the update row of the settings and About windows -----------------------------------------

UpdateRequest update_row(const UpdateState& state, UpdateRowForm form, const GuiContextRef& repaint) {
  const UpdateRowItems row = update_row_items(state, form);
  UpdateRequest request = UpdateRequest::None;
  ImGui::AlignTextToFramePadding();
  bool first = true;
  auto next = [&] {
    if (!first) ImGui::SameLine();
    first = false;
  };
  if (row.spinner) {
    next();
    bar::spinner(repaint);
  }
  if (!row.label.empty()) {
    next();
    // The button keeps its place: the label takes what is left, cut to fit, whole on hover.
    float room = ImGui::GetContentRegionAvail().x;
    // A small button differs from a plain one only in its height.
    if (!row.button.empty()) room -= bar::button_width(row.button) + ImGui::GetStyle().ItemSpacing.x;
    const std::string shown = ui::elide_to_width(row.label, std::max(room, 0.0f));
    if (row.color) ui::text_colored(*row.color, shown);
    else ui::text(shown);
    if (!row.hover.empty()) bar::hover_text(row.hover);
    else if (shown != row.label) bar::hover_text(row.label);
  }
  if (!row.button.empty()) {
    next();
    if (row.small ? ui::small_button(row.button) : ui::button(row.button)) request = row.request;
  }
  return request;
}

}  // namespace tarn
