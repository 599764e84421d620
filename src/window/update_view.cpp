// Sections: helpers (spinner, right-aligned controls, the press handler), the three banners,
// the settings row, the About row.
#include "window/update_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>

#include "window/bar_items_view.h"
#include "window/links.h"
#include "core/theme.h"
#include "ui/widgets.h"
#include "updater/update_check.h"

namespace tarn {
namespace {

enum class UpdateRequest : uint8_t { None, Check, Download, Install, Dismiss };

constexpr Rgba NOTES_COLOR = rgb(0xc8d2e1);

// Downloading and installing are not built yet: a press says so instead of pretending to start.
void act(UpdateManager& updater, UpdateRequest request) {
  switch (request) {
    case UpdateRequest::None: return;
    case UpdateRequest::Check: start_update_check(updater); return;
    case UpdateRequest::Download:
    case UpdateRequest::Install: updater.status = UpdateError{UPDATE_INSTALL_UNAVAILABLE}; return;
    case UpdateRequest::Dismiss: updater.banner_dismissed = true; return;
  }
}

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

std::string website_host() {
  std::string host = address_without_scheme(project_links().website);
  return host.substr(0, host.find('/'));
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
  act(app.updater, request);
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
  act(app.updater, request);
}

// ---- the settings row ------------------------------------------------------------------------

void updates_settings_section(AppState& app) {
  const UpdateState state = clone_update_state(app.updater.status);
  UpdateRequest request = UpdateRequest::None;
  ImGui::AlignTextToFramePadding();
  if (std::holds_alternative<UpdateIdle>(state)) {
    if (ui::button("\u27F3 Check for Updates")) request = UpdateRequest::Check;
  } else if (std::holds_alternative<UpdateChecking>(state)) {
    spinner(app.ctx);
    ImGui::SameLine();
    ui::text("Checking " + website_host() + " for updates\u2026");
  } else if (std::holds_alternative<UpdateUpToDate>(state)) {
    ui::text_colored(COLOR_SUCCESS, "\u2713 You're on the latest version!");
    ImGui::SameLine();
    if (ui::small_button("Check Again")) request = UpdateRequest::Check;
  } else if (const auto* available = std::get_if<UpdateAvailable>(&state)) {
    ui::text_colored(COLOR_INFO, "\U0001F680 Version " + available->info.version + " available!");
    ImGui::SameLine();
    if (ui::button("\u26A1 Download & Update")) request = UpdateRequest::Download;
  } else if (std::holds_alternative<UpdateDownloading>(state)) {
    spinner(app.ctx);
    ImGui::SameLine();
    ui::text_colored(COLOR_WARNING, "Downloading update\u2026");
  } else if (std::holds_alternative<UpdateReady>(state)) {
    ui::text_colored(COLOR_SUCCESS, "\u2705 Update downloaded!");
    ImGui::SameLine();
    if (ui::button("\U0001F504 Restart & Apply")) request = UpdateRequest::Install;
  } else if (const auto* error = std::get_if<UpdateError>(&state)) {
    ui::text_colored(COLOR_ERROR, "\u26A0 " + error->text);
    ImGui::SameLine();
    if (ui::small_button("Retry")) request = UpdateRequest::Check;
  }
  act(app.updater, request);
}

// ---- the About row ---------------------------------------------------------------------------

void update_status_row(AppState& app) {
  const UpdateState state = clone_update_state(app.updater.status);
  UpdateRequest request = UpdateRequest::None;
  ImGui::AlignTextToFramePadding();
  if (std::holds_alternative<UpdateIdle>(state)) {
    if (ui::button("\u27F3 Check for Updates")) request = UpdateRequest::Check;
  } else if (std::holds_alternative<UpdateChecking>(state)) {
    spinner(app.ctx);
    ImGui::SameLine();
    ui::text("Checking\u2026");
  } else if (std::holds_alternative<UpdateUpToDate>(state)) {
    ui::text_colored(COLOR_SUCCESS, "\u2713 Up to date");
  } else if (const auto* available = std::get_if<UpdateAvailable>(&state)) {
    ui::text_colored(COLOR_INFO, "\U0001F680 v" + available->info.version + " available");
    ImGui::SameLine();
    if (ui::button("\u26A1 Update")) request = UpdateRequest::Download;
  } else if (std::holds_alternative<UpdateDownloading>(state)) {
    spinner(app.ctx);
    ImGui::SameLine();
    ui::text("Downloading\u2026");
  } else if (std::holds_alternative<UpdateReady>(state)) {
    if (ui::button("\U0001F504 Restart to Update")) request = UpdateRequest::Install;
  } else if (const auto* error = std::get_if<UpdateError>(&state)) {
    ui::text_colored(COLOR_ERROR, "\u26A0 Check failed");
    bar::hover_text(error->text);
    ImGui::SameLine();
    if (ui::small_button("Retry")) request = UpdateRequest::Check;
  }
  act(app.updater, request);
}

}  // namespace tarn
