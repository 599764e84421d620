// The drawer body: the header row (tabs with counts, tools, ×), a separator, then the chosen
// view. Clicks take effect at once; a task button's run happens after its list is drawn.
#include "window/drawer_view.h"

#include <imgui.h>

#include "terminal/drawer.h"
#include "terminal/drawer_lists_view.h"
#include "terminal/terminal.h"
#include "terminal/terminal_view.h"
#include "ui/style.h"
#include "ui/widgets.h"
#include "ui/bar_items.h"
#include "window/hover_keys_view.h"
#include "window/frame_logic.h"

namespace tarn {
namespace {

constexpr Rgba GREY = rgb(0xa0a0a0);
constexpr Rgba GREEN = rgb(0x98c379);
constexpr Rgba RED = rgb(0xe06c75);

// Centres one line by moving the cursor half the spare width: 400 available and a text of 100 give
// an offset of 150. Text wider than the drawer would give a negative offset, so it is held at 0
// and starts at the left edge.
void empty_state(std::string_view text, Rgba color, bool strong) {
  bar::space(30.0f);
  const float w = ui::text_size(text).x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - w) / 2));
  if (strong) bar::strong_text(text, color);
  else ui::text_colored(color, text);
}

void tab_label(AppState& app, DrawerTab tab, const DrawerCounts& counts) {
  const bool selected = app.layout.drawer_tab == tab;
  Rgba color = selected ? ui::style().strong_text : weak_color(ui::style().text);
  // Comes after the selected colour is chosen, so the Errors tab is red whenever there are errors,
  // selected or not.
  if (tab == DrawerTab::Errors && counts.errors) color = RED;
  // The click changes drawer_tab at once, so the tools and the body drawn later in this frame
  // already belong to the new tab.
  if (bar::selectable_button(drawer_tab_label(tab, counts), selected, color)) app.layout.drawer_tab = tab;
  ImGui::SameLine();
}

// A tool button placed right to left from `right`; returns whether it was clicked. Its hover
// text carries the keys of command `command` when one is named.
bool right_button(const AppState& app, float& right, std::string_view label, std::string_view hover = {},
                  std::string_view command = {}) {
  // `right` is shared by the calls of one row, so the first button drawn is the rightmost. From
  // 600, a button 20 wide starts at 580 and leaves 576 as the right edge of the next.
  right -= bar::button_width(label);
  ImGui::SameLine(right);
  right -= 4.0f;
  bool clicked = ui::button(label);
  if (!command.empty()) bar::hover_text_with_keys(app, hover, command);
  else if (!hover.empty()) bar::hover_text(hover);
  return clicked;
}

void drawer_header(AppState& app, const DrawerCounts& counts) {
  // Only the horizontal spacing changes. The switch below leaves its cases by break, not return,
  // so the matching pop is always reached.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, ImGui::GetStyle().ItemSpacing.y));
  for (DrawerTab tab : {DrawerTab::Terminal, DrawerTab::Logs, DrawerTab::Errors, DrawerTab::Tasks})
    tab_label(app, tab, counts);
  float right = ImGui::GetWindowContentRegionMax().x;
  // Closing only hides the panel: the shell session is kept, and the rest of this frame is still
  // drawn.
  if (right_button(app, right, "\u00D7", "Close Panel", "view.toggle_terminal")) app.terminal.visible = false;
  std::vector<LogEntry>& logs = app.git_panel.logs;
  switch (app.layout.drawer_tab) {
    case DrawerTab::Terminal:
      // The button comes first in the condition so that it is drawn even without a session; the
      // form feed is then sent only if there is one.
      if (right_button(app, right, "\U0001F9F9 Clear", "Clear terminal screen", "terminal.clear") && app.terminal.session)
        terminal_write(*app.terminal.session, "\x0C");
      if (right_button(app, right, "\u27F3 Reset", "Restart interactive shell")) {
        // The old session is released before the new one starts. Without a session the reset does
        // nothing, so the button also starts a first shell.
        app.terminal.session.reset();
        start_terminal(app.terminal, app.root, 24, 80);
      }
      break;
    case DrawerTab::Logs:
      // The Errors tab picks its entries from this same list, so clearing the logs empties it too.
      // The tab labels show the old counts until the next frame.
      if (right_button(app, right, "\U0001F9F9 Clear Logs")) logs.clear();
      if (right_button(app, right, "\U0001F4CB Copy All")) {
        ui::set_clipboard_text(logs_copy_text(logs));
        app.status_message = "Copied logs to clipboard";
      }
      break;
    case DrawerTab::Errors:
      if (right_button(app, right, "\U0001F9F9 Clear Errors")) clear_errors(logs);
      if (right_button(app, right, "\U0001F4CB Copy All")) {
        ui::set_clipboard_text(errors_copy_text(logs));
        app.status_message = "Copied errors to clipboard";
      }
      break;
    case DrawerTab::Tasks: break;
  }
  ImGui::PopStyleVar();
}

// No index means nothing was clicked; an index past the end of the list is ignored as well.
void run_task(AppState& app, std::optional<size_t> index) {
  if (!index || *index >= app.tasks.size()) return;
  const Task task = app.tasks[*index];
  run_in_terminal(app.terminal, task.command, app.root);
}

}  // namespace

void drawer_body(AppState& app, FrameInput& input) {
  // Measured before the header is drawn, so the stored height includes the header row.
  app.terminal.height = ImGui::GetContentRegionAvail().y;
  const DrawerCounts counts = drawer_counts(app.git_panel.logs, app.tasks.size());
  drawer_header(app, counts);
  bar::space(3.0f);
  ImGui::Separator();
  bar::space(3.0f);
  switch (app.layout.drawer_tab) {
    case DrawerTab::Terminal: {
      TerminalViewFrame frame;
      frame.panel = &app.terminal;
      frame.tasks = &app.tasks;
      frame.root = &app.root;
      frame.input = &input;
      frame.focused_widget = &app.ui.focused_widget;
      frame.keyboard_window_open = blocking_window_open(app);
      // terminal_view can return a task's index too; the arguments are evaluated first, so the
      // task runs after the view is drawn.
      run_task(app, terminal_view(frame));
      break;
    }
    case DrawerTab::Logs:
      if (app.git_panel.logs.empty()) {
        empty_state("No log entries yet.", GREY, false);
      } else {
        ImGui::BeginChild("##drawer_logs", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
        log_list(app.git_panel.logs);
        ImGui::EndChild();
      }
      break;
    case DrawerTab::Errors: {
      // These pointers lead into the log list, so it must not change until error_list is done. The
      // header's clear buttons have already acted by now.
      std::vector<const LogEntry*> errors = error_entries(app.git_panel.logs);
      if (errors.empty()) {
        empty_state("\u2713 No errors reported", GREEN, true);
      } else {
        ImGui::BeginChild("##drawer_errors", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
        error_list(errors);
        ImGui::EndChild();
      }
      break;
    }
    case DrawerTab::Tasks:
      if (app.tasks.empty()) {
        empty_state("No package.json or Cargo.toml scripts detected in project", GREY, false);
      } else {
        ImGui::BeginChild("##drawer_tasks", ImVec2(0, 0), false);
        std::optional<size_t> clicked = task_list(app.tasks);
        ImGui::EndChild();
        // Switches to the terminal so that the next frame shows the task's output; the task list
        // was this frame's body.
        if (clicked) app.layout.drawer_tab = DrawerTab::Terminal;
        run_task(app, clicked);
      }
      break;
  }
}

}  // namespace tarn
