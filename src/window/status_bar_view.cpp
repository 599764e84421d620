#include "window/status_bar_view.h"

#include <imgui.h>

#include <optional>
#include <string>

#include "core/hook_file.h"
#include "syntax/language_picker_view.h"
#include "ui/bar_items.h"
#include "window/hover_keys_view.h"
#include "window/command_registry.h"
#include "window/status_bar_actions.h"
#include "window/status_line.h"
#include "viewers/viewer_info.h"
#include "terminal/terminal.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

// An item that runs a command row: drawn disabled while the row is, and then never clicked.
template <class Draw>
void command_item(const AppState& app, StatusBarAction action, StatusBarAction& out, Draw&& draw) {
  const bool enabled = status_bar_action_enabled(app, action);
  ImGui::BeginDisabled(!enabled);
  if (draw() && enabled) out = action;
  ImGui::EndDisabled();
}

// Test hook: with TARN_STATUS_LINE_FILE set, the status line's whole message is written to
// that file whenever the status bar draws a new one, so a test outside the process can read
// what the editor said.
void publish_status_line(const std::string& message) {
  static HookFile hook("TARN_STATUS_LINE_FILE");
  hook.publish(message);
}

struct StatusBarContext {
  std::optional<std::string> viewer_info;
  bool read_only = false;
  StatusBarAction action = StatusBarAction::None;
};

void status_bar_editor_info(AppState& app, StatusBarContext& c) {
  bool first = true;
  auto item = [&first] {
    if (!first) ImGui::SameLine();
    first = false;
  };
  auto separator = [&] {
    item();
    bar::separator_label();
  };

  if (std::optional<BranchItem> branch = branch_item(app.git)) {
    item();
    command_item(app, StatusBarAction::SwitchBranch, c.action,
                 [&] { return bar::clickable_label("##branch", branch->text, branch->color, true); });
    bar::hover_text_with_keys(app, branch->hover, "git.switch_branch");
    separator();
  }
  item();
  bar::label("Ln " + std::to_string(app.cursor_info.line) + ", Col " + std::to_string(app.cursor_info.column));
  separator();
  item();
  bar::label("Spaces: 4");  // fixed: it does not follow the tab size setting
  separator();
  item();
  bar::label("UTF-8");
  if (c.read_only) {
    separator();
    item();
    bar::label("read-only", COLOR_ERROR);
  }
  if (app.cursor_info.bracket_match) {
    separator();
    item();
    bar::label("Bracket @ " + std::to_string(app.cursor_info.bracket_pos), COLOR_INFO);
  }
  publish_status_line(app.status_message);
  if (!app.status_message.empty()) {
    separator();
    item();
    if (bar::clickable_label("##status_line", status_line_text(app.status_message), status_line_color(app.git_panel.logs)))
      c.action = StatusBarAction::OpenStatusTarget;
    bar::hover_text(status_line_hover(app.status_message));
  }
}

// Right to left from the row's end: error count, drawer toggle, the language menu or the
// viewer text. Drawn left to right from where their widths put the first one.
void status_bar_controls(AppState& app, StatusBarContext& c, FrameInput& input) {
  const size_t errors = error_count(app.git_panel.logs);
  const std::string error_label = "\u26A0 " + std::to_string(errors);
  const bool running = app.terminal.session && terminal_is_running(*app.terminal.session);
  const DrawerToggleLook toggle = drawer_toggle_look(app.terminal.visible, running);
  const std::string current_language = app.active().language;
  const std::string language_label = current_language + " \u25BE";

  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float separator_w = ui::text_size("|").x;
  float width = (c.viewer_info ? ui::text_size(*c.viewer_info).x : bar::button_width(language_label)) + spacing +
                separator_w + spacing + bar::button_width(toggle.text);
  if (errors > 0) width += spacing + separator_w + spacing + bar::button_width(error_label);

  ImGui::SameLine();
  const float start = ImGui::GetWindowContentRegionMax().x - width;
  if (start > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(start);

  if (c.viewer_info) {
    bar::label(*c.viewer_info);
  } else {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::to_imvec4(COLOR_INFO));
    const bool open_menu = ui::button(language_label);
    ImGui::PopStyleColor();
    bar::hover_text("Select Language Mode");
    if (open_menu) ImGui::OpenPopup("##language_menu");
    // The menu opens upwards from the button's right end: the bar sits at the window's bottom.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMax().x, ImGui::GetItemRectMin().y), ImGuiCond_Appearing,
                            ImVec2(1.0f, 1.0f));
    if (ImGui::BeginPopup("##language_menu")) {
      const Document* document = app.documents.empty() ? nullptr : &app.active();
      if (auto pick = language_picker(app.windows.language_filter, current_language, document, input))
        apply_language_pick(app, *pick);
      ImGui::EndPopup();
    }
  }
  ImGui::SameLine();
  bar::separator_label();
  ImGui::SameLine();
  command_item(app, StatusBarAction::ToggleDrawer, c.action,
               [&] { return bar::selectable_button(toggle.text, app.terminal.visible, toggle.color); });
  bar::hover_text_with_keys(app, "Toggle Terminal, Logs & Errors", "view.toggle_terminal");
  if (errors > 0) {
    ImGui::SameLine();
    bar::separator_label();
    ImGui::SameLine();
    command_item(app, StatusBarAction::OpenErrors, c.action,
                 [&] { return bar::frameless_button(error_label, COLOR_ERROR, true); });
    bar::hover_text(std::to_string(errors) + " error(s) \u2014 click to open Errors panel");
  }
}

}  // namespace

void status_bar(AppState& app, FrameInput& input) {
  StatusBarContext c;
  const Document& doc = app.active();
  c.viewer_info = viewer_info(doc);
  c.read_only = doc.is_text() && doc.read_only;

  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(STATUS_BAR_ITEM_SPACING, ImGui::GetStyle().ItemSpacing.y));
  // Plain labels sit on the framed widgets' text line.
  ImGui::AlignTextToFramePadding();
  status_bar_editor_info(app, c);
  status_bar_controls(app, c, input);
  ImGui::PopStyleVar();

  run_status_bar_action(app, c.action);
}

}  // namespace tarn
