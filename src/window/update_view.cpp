// Sections: helpers (right-aligned controls), the three banners, the update row that
// the settings and About windows share.
#include "window/update_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "window/bar_items_view.h"
#include "core/theme.h"
#include "ui/widgets.h"
#include "window/update_actions.h"
#include "window/update_rows.h"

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

void update_available_banner(AppState& app) {
  const UpdateState state = clone_update_state(app.updater.status);
  const auto* available = std::get_if<UpdateAvailable>(&state);
  if (!available) return;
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
  act_on_update_request(app, request);
}

void update_downloading_banner(AppState& app) {
  UpdateRequest request = UpdateRequest::None;
  ImGui::AlignTextToFramePadding();
  bar::spinner(nullptr);
  ImGui::SameLine();
  bar::strong_text("Downloading Tarn update in background\u2026", COLOR_WARNING);
  right_align(bar::button_width("Cancel"));
  if (ui::button("Cancel")) request = UpdateRequest::CancelDownload;
  bar::hover_text("Stop the download");
  act_on_update_request(app, request);
}

void update_ready_banner(AppState& app) {
  UpdateRequest request = UpdateRequest::None;
  ImGui::AlignTextToFramePadding();
  ui::text("\u2705");
  ImGui::SameLine();
  bar::strong_text("Update downloaded and ready!", COLOR_SUCCESS);
  right_align(bar::button_width("\U0001F504 Restart & Apply Update"));
  if (ui::button("\U0001F504 Restart & Apply Update")) request = UpdateRequest::Install;
  act_on_update_request(app, request);
}

// ---- the update row of the settings and About windows -----------------------------------------

void update_row(AppState& app, UpdateRowForm form) {
  const UpdateRowItems row = update_row_items(clone_update_state(app.updater.status), form);
  UpdateRequest request = UpdateRequest::None;
  ImGui::AlignTextToFramePadding();
  bool first = true;
  auto next = [&] {
    if (!first) ImGui::SameLine();
    first = false;
  };
  if (row.spinner) {
    next();
    bar::spinner(app.repaint_handle);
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
  act_on_update_request(app, request);
}

void updates_settings_section(AppState& app) { update_row(app, UpdateRowForm::Settings); }
void update_status_row(AppState& app) { update_row(app, UpdateRowForm::About); }

}  // namespace tarn
