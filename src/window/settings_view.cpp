/*
 * Draws the settings window's content from top to bottom, each row editing the value it was handed
 * by reference. All rows share one `changed` flag, which is raised here and never cleared, so the
 * caller has to reset it to learn about a single frame. The update section stays outside that
 * flag: it draws and acts within its own call. A clicked link is held until the rest is drawn and
 * opened last.
 */
#include "window/settings_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "window/about_view.h"
#include "ui/bar_items.h"
#include "ui/widgets.h"
#include "updater/update_state.h"
#include "updater/update_view.h"
#include "window/update_actions.h"

namespace tarn {

void settings_theme_row(Theme& theme, bool& changed) {
  ImGui::AlignTextToFramePadding();
  ui::text("Theme:");
  for (Theme t : {Theme::OneDark, Theme::OneLight, Theme::GitHubDark, Theme::Monokai}) {
    ImGui::SameLine();
    // A click on the selected theme still counts: it applies and saves again.
    if (bar::selectable_button(theme_label(t), theme == t)) {
      theme = t;
      changed = true;
    }
  }
}

void settings_font_size_row(float& font_size, bool& changed) {
  ImGui::AlignTextToFramePadding();
  ui::text("Font Size:");
  ImGui::SameLine();
  // Clamping a copy keeps the mere drawing of the row from rewriting the stored size. The isfinite
  // test comes first because std::clamp hands a NaN back unchanged; NaN and infinities show as 14.
  float shown = std::isfinite(font_size) ? std::clamp(font_size, SETTINGS_FONT_MIN, SETTINGS_FONT_MAX) : 14.0f;
  // ImGui lets a number be typed into a slider with Ctrl+Click. Without AlwaysClamp a typed 100
  // would be stored as it is.
  if (ImGui::SliderFloat("##font_size", &shown, SETTINGS_FONT_MIN, SETTINGS_FONT_MAX, "%.1f px",
                         ImGuiSliderFlags_AlwaysClamp)) {
    font_size = shown;
    changed = true;
  }
}

void settings_tab_size_row(uint64_t& tab_size, bool& changed) {
  ImGui::AlignTextToFramePadding();
  ui::text("Tab Size:");
  for (uint64_t n : {2u, 4u, 8u}) {
    ImGui::SameLine();
    if (bar::selectable_button(std::to_string(n) + " spaces", tab_size == n)) {
      tab_size = n;
      changed = true;
    }
  }
}

void settings_check_boxes(Settings& s, bool& changed) {
  // `|=` evaluates its right side even when `changed` is already true, so each box is still drawn.
  // Written as `changed || ui::checkbox(...)`, the boxes after a change would vanish for that
  // frame.
  changed |= ui::checkbox("Enable word wrap", &s.word_wrap);
  changed |= ui::checkbox("Show line numbers", &s.show_line_numbers);
  changed |= ui::checkbox("Enable Code Folding in gutter", &s.code_folding);
  changed |= ui::checkbox(AUTO_CLOSE_LABEL, &s.auto_close_pairs);
}

void settings_history_row(std::vector<std::filesystem::path>& recent_files,
                          std::vector<std::filesystem::path>& recent_projects, bool& changed) {
  ImGui::AlignTextToFramePadding();
  ui::text("History: " + std::to_string(recent_files.size()) + " files, " + std::to_string(recent_projects.size()) +
           " projects");
  ImGui::SameLine();
  // The counts above were drawn before this click empties the lists, so the zeros show from the
  // next frame.
  if (ui::button("Clear History")) {
    recent_files.clear();
    recent_projects.clear();
    changed = true;
  }
}

void settings_about_text() {
  bar::strong_text(std::string("Tarn v") + TARN_VERSION);
  ImGui::SameLine();
  bar::label("\u2014 A powerful editor. Without the clutter.", bar::scaled_text_color(0.7f));
}

void settings_window(AppState& app, bool& changed, FrameInput& input) {
  ui::heading("Editor Preferences");
  ImGui::Separator();
  settings_theme_row(app.settings.theme, changed);
  bar::space(8.0f);
  settings_font_size_row(app.settings.font_size, changed);
  bar::space(8.0f);
  settings_tab_size_row(app.settings.tab_size, changed);
  bar::space(8.0f);
  settings_check_boxes(app.settings, changed);
  bar::space(8.0f);
  settings_history_row(app.recent.files, app.recent.projects, changed);
  bar::space(8.0f);
  ImGui::Separator();
  bar::space(4.0f);

  ui::heading("Updates");
  updates_settings_section(app);  // acts on the update state only: no settings change
  changed |= ui::checkbox("Automatically check for updates on startup", &app.settings.auto_check_updates);
  bar::space(8.0f);
  ImGui::Separator();
  bar::space(4.0f);

  ui::heading("About Tarn");
  settings_about_text();
  bar::space(6.0f);
  const std::optional<std::string> clicked = about_links("##settings_links");
  bar::space(8.0f);
  ImGui::Separator();

  // Puts the button against the right edge: with the edge at 400 and a button 60 wide, it starts
  // at 340. In a window narrower than the button the cursor stays where it is.
  const float right = ImGui::GetWindowContentRegionMax().x - bar::button_width("Done");
  if (right > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(right);
  if (ui::button("Done") || input.has_untaken_key_down(Key::Escape)) app.windows.settings_open = false;
  // Runs every frame; the optional is empty when no link was clicked.
  open_link(clicked);
}

void updates_settings_section(AppState& app) {
  act_on_update_request(app, update_row(clone_update_state(app.updater.status), UpdateRowForm::Settings, app.repaint_handle));
}

}  // namespace tarn
