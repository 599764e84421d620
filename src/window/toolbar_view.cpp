/*
 * Draws the toolbar row and acts on its clicks once the row is complete. toolbar places the
 * settings button first, then the other items through Row inside a narrowed clip rectangle, and
 * notes clicks in a ToolbarRequests. toolbar_panel takes that result and handles maximise, drag
 * and command in that order. There is one action slot per frame, so a later click in the row would
 * replace an earlier one.
 */
#include "window/toolbar_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "window/bar_items_view.h"
#include "window/command_registry.h"
#include "window/toolbar_actions.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

struct ToolbarRequests {
  ToolbarAction action = ToolbarAction::None;
  bool toggle_maximized = false;
  bool start_drag = false;
};

// An empty area that senses a double click (maximise or restore) and the start of a drag.
void drag_area(const char* id, float width, ToolbarRequests& out) {
  ImGui::InvisibleButton(id, ImVec2(width, ImGui::GetFrameHeight()));
  if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) out.toggle_maximized = true;
  // One drag request per press, remembered in the toolbar window's storage.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  // The invisible button is the last item submitted, so its id keys the flag and the left and
  // right areas each keep their own.
  const ImGuiID id_dragging = ImGui::GetCurrentContext()->LastItemData.ID;
  // Letting go of the button makes the item inactive, which clears the flag for the next press.
  if (!ImGui::IsItemActive()) {
    storage->SetBool(id_dragging, false);
  } else if (ImGui::IsMouseDragging(ImGuiMouseButton_Left) && !storage->GetBool(id_dragging)) {
    // IsMouseDragging stays true in every frame of a drag; without the flag each of those frames
    // would ask for a new one.
    storage->SetBool(id_dragging, true);
    out.start_drag = true;
  }
}

// The row's items left to right; every item after the first goes on the same line.
class Row {
 public:
  Row(const AppState& app, ToolbarRequests& out) : app_(app), out_(out) {}

  // The first item must not call SameLine: toolbar has already put the cursor at the row's start,
  // and another call would move it behind the settings button.
  void item() {
    if (!first_) ImGui::SameLine();
    first_ = false;
  }
  void button(std::string_view label, std::string_view hover, ToolbarAction action) {
    item();
    // Read once, so the disabled look and the test of the click agree, and BeginDisabled is always
    // matched by EndDisabled.
    const bool enabled = toolbar_action_enabled(app_, action);
    ImGui::BeginDisabled(!enabled);
    if (ui::button(label) && enabled) out_.action = action;
    ImGui::EndDisabled();
    bar::hover_text_with_keys(app_, hover, toolbar_command(action));
  }
  void selectable(std::string_view label, bool selected, std::string_view hover, ToolbarAction action) {
    item();
    const bool enabled = toolbar_action_enabled(app_, action);
    ImGui::BeginDisabled(!enabled);
    if (bar::selectable_button(label, selected) && enabled) out_.action = action;
    ImGui::EndDisabled();
    bar::hover_text_with_keys(app_, hover, toolbar_command(action));
  }
  void separator() {
    item();
    bar::vertical_separator(2.0f, 2.0f);
  }

 private:
  const AppState& app_;
  ToolbarRequests& out_;
  bool first_ = true;
};

ToolbarRequests toolbar(AppState& app) {
  ToolbarRequests out;
  WindowHost* host = app.ui.window;
  // "⚙ Settings" first, at the right edge, so a narrow window clips the row before it rather
  // than the button; the rest of the row is drawn (and hit) only left of it.
  const char* settings_label = "\u2699 Settings";
  const float row_x = ImGui::GetCursorPosX();
  // With the content's right edge at 800 and a button 90 wide, the button starts at 710. In a
  // window too narrow for it, it starts at row_x instead of left of the row.
  const float settings_x = std::max(row_x, ImGui::GetWindowContentRegionMax().x - bar::button_width(settings_label));
  ImGui::SetCursorPosX(settings_x);
  const bool settings_enabled = toolbar_action_enabled(app, ToolbarAction::Settings);
  ImGui::BeginDisabled(!settings_enabled);
  if (ui::button(settings_label) && settings_enabled) out.action = ToolbarAction::Settings;
  ImGui::EndDisabled();
  bar::hover_text_with_keys(app, "Preferences & Themes", toolbar_command(ToolbarAction::Settings));
  // Goes back to the start of the same line, so the rest of the row is laid out to the left of the
  // button just drawn.
  ImGui::SameLine(row_x, 0.0f);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // settings_x is relative to the window, while clip rectangles use screen coordinates, hence
  // window->Pos.x: a window at 100 with settings_x 710 clips at 806. The max keeps the right edge
  // from falling left of the left one.
  const float clip_right = std::max(window->Pos.x + settings_x - TOOLBAR_ITEM_SPACING, window->ClipRect.Min.x);
  ImGui::PushClipRect(window->ClipRect.Min, ImVec2(clip_right, window->ClipRect.Max.y), true);

  Row row(app, out);
  // Having no host counts as not being in full screen, so the left area is drawn then too.
  if (!(host && host->is_fullscreen())) {
    row.item();
    drag_area("##drag_left", TOOLBAR_LEFT_DRAG_WIDTH, out);
  }
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(TOOLBAR_ITEM_SPACING, ImGui::GetStyle().ItemSpacing.y));

  row.button("\u26A1 Commands", "Command Palette", ToolbarAction::Commands);
  row.separator();
  row.button("\U0001F4C2 Open", "Open File", ToolbarAction::OpenFile);
  row.button("\U0001F4C1 Folder", "Open Project Folder", ToolbarAction::OpenFolder);
  row.button("\U0001F4BE Save", "Save File", ToolbarAction::Save);
  row.separator();
  row.button("\U0001F50D Find", "Find & Replace in File", ToolbarAction::Find);
  row.button("\U0001F50E Search", "Search across all files", ToolbarAction::Search);
  row.button("\U0001F3AF Quick Open", "Fuzzy File Finder", ToolbarAction::QuickOpen);
  row.separator();
  row.selectable(app.layout.split_view ? "\u25EB Split [ON]" : "\u25EB Split", app.layout.split_view,
                 "Toggle Side-by-Side Split View", ToolbarAction::Split);
  row.selectable(app.terminal.visible ? "\U0001F4BB Terminal [ON]" : "\U0001F4BB Terminal", app.terminal.visible,
                 "Toggle Terminal & Tasks Drawer", ToolbarAction::Terminal);
  row.button(app.layout.sidebar_visible ? "\u25E7 Sidebar" : "\u25E8 Sidebar", "Toggle File Tree Sidebar",
             ToolbarAction::Sidebar);

  // What is left of the row before the right edge: a second drag area.
  row.item();
  // Measured after row.item(), so the spacing before the area is already taken off. With 300 left
  // the area is 210 wide; at 90 or less it is skipped, as InvisibleButton must not get a zero
  // width.
  const float avail = ImGui::GetContentRegionAvail().x;
  if (avail > TOOLBAR_RIGHT_RESERVE) drag_area("##drag_right", avail - TOOLBAR_RIGHT_RESERVE, out);

  ImGui::PopStyleVar();
  ImGui::PopClipRect();
  return out;
}

}  // namespace

void toolbar_panel(AppState& app, FrameInput&) {
  const ToolbarRequests requests = toolbar(app);
  if (requests.toggle_maximized) toggle_maximized(app);
  if (requests.start_drag && app.ui.window) app.ui.window->start_drag();
  run_toolbar_action(app, requests.action);
}

}  // namespace tarn
