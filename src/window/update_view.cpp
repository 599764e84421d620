// Sections: helpers (spinner, right-aligned controls), the three banners, the update row that
// the settings and About windows share.
#include "window/update_view.h"

#include <imgui.h>
#include <imgui_internal.h>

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

// A turning arc one text line high; asks for the next frame while it is shown.
void spinner(const GuiContextRef& ctx) {
  const float size = ImGui::GetTextLineHeight();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 pos(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
  ImGui::Dummy(ImVec2(size, size));
  const float r = size * 0.4f;
  const ImVec2 centre(pos.x + size * 0.5f, pos.y + size * 0.5f);
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PathArcTo(centre, r, start, start + 4.2f, 16);
  dl->PathStroke(ImGui::GetColorU32(ImGuiCol_Text), 0, 2.0f);
  if (ctx) ctx->request_repaint_after(std::chrono::milliseconds(33));
}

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
  ImGui::AlignTextToFramePadding();
  ui::text("\U0001F680");
  ImGui::SameLine();
  bar::strong_text("Tarn v" + available->info.version + " is available!", COLOR_INFO);
  if (!available->info.notes.empty()) {
    ImGui::SameLine();
    ui::text_colored(NOTES_COLOR, available->info.notes);
  }
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float close_w = ui::text_size("\u00D7").x + ImGui::GetStyle().FramePadding.x * 2.0f;
  right_align(bar::button_width("\u26A1 Update Now") + spacing + close_w);
  if (ui::button("\u26A1 Update Now")) request = UpdateRequest::Download;
  bar::hover_text("Download and install update automatically");
  ImGui::SameLine();
  if (ui::small_button("\u00D7")) request = UpdateRequest::Dismiss;
  bar::hover_text("Dismiss");
  act_on_update_request(app, request);
}

void update_downloading_banner() {
  ImGui::AlignTextToFramePadding();
  spinner(nullptr);
  ImGui::SameLine();
  bar::strong_text("Downloading Tarn update in background\u2026", COLOR_WARNING);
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
    spinner(app.repaint_handle);
  }
  if (!row.label.empty()) {
    next();
    if (row.color) ui::text_colored(*row.color, row.label);
    else ui::text(row.label);
    if (!row.hover.empty()) bar::hover_text(row.hover);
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
