/*
 * Draws the About window, its link grid and its update row, with clicks acted on after the drawing
 * they came from. about_links hands back the clicked address, about_window keeps it until its last
 * statement, and open_link then does nothing if there was no click.
 */
#include "window/about_view.h"

#include <imgui.h>

#include "ui/bar_items.h"
#include "window/links.h"
#include "platform/shell/shell.h"
#include "ui/widgets.h"
#include "updater/update_state.h"
#include "updater/update_view.h"
#include "window/update_actions.h"

namespace tarn {
namespace {

// Moves the cursor so that an item `width` wide sits centred in the window's content width.
void centre_next(float width) {
  // With 300 available, an item 100 wide moves 100 to the right. One wider than the space stays at
  // the cursor, since the offset would be negative.
  const float avail = ImGui::GetContentRegionAvail().x;
  if (avail > width) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - width) / 2.0f);
}

// A line of text centred in the window's content width.
void centred(std::string_view text, std::optional<Rgba> color) {
  centre_next(ui::text_size(text).x);
  bar::label(text, color);
}

void centred_heading(std::string_view text) {
  centre_next(ui::heading_size(text).x);
  ui::heading(text);
}

}  // namespace

std::optional<std::string> about_links(const char* grid_id) {
  std::optional<std::string> clicked;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6.0f, 3.0f));
  if (ImGui::BeginTable(grid_id, 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoPadOuterX)) {
    int index = 0;
    for (const AboutLink& link : about_link_rows()) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ui::text(link.label);
      ImGui::TableNextColumn();
      // Each row's link has the same "##link" label, so the row index on the ID stack is what
      // tells them apart.
      ImGui::PushID(index++);
      if (bar::hyperlink("##link", link.text)) clicked = link.url;
      ImGui::PopID();
      bar::hover_text(link.url);
    }
    ImGui::EndTable();
  }
  // Outside the if because the push happened whether or not the table began.
  ImGui::PopStyleVar();
  return clicked;
}

void open_link(const std::optional<std::string>& url) {
  if (url) (void)open_url(*url);
}

void about_window(AppState& app, FrameInput& input) {
  bar::space(6.0f);
  centred_heading("Tarn");
  centred(std::string("Version ") + TARN_VERSION, bar::scaled_text_color(0.7f));
  bar::space(4.0f);
  centred("A powerful editor. Without the clutter.", std::nullopt);
  bar::space(8.0f);
  ImGui::Separator();
  bar::space(6.0f);
  const std::optional<std::string> clicked = about_links("##about_links");
  bar::space(8.0f);
  update_status_row(app);
  bar::space(10.0f);
  ImGui::Separator();
  // Right-aligns the button but never moves the cursor left, so a very narrow window leaves it
  // where it was.
  const float right = ImGui::GetWindowContentRegionMax().x - bar::button_width("Close");
  if (right > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(right);
  // The button comes first in the condition so that it is drawn even in the frame where Escape
  // closes the window.
  if (ui::button("Close") || input.has_untaken_key_down(Key::Escape)) app.windows.about_open = false;
  open_link(clicked);
}

void update_status_row(AppState& app) {
  act_on_update_request(app, update_row(clone_update_state(app.updater.status), UpdateRowForm::About, app.repaint_handle));
}

}  // namespace tarn
