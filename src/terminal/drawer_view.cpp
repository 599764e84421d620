// The drawer body: the header row (tabs with counts, tools, ×), a separator, then the chosen
// view. Clicks take effect at once; a task button's run happens after its list is drawn.
#include "terminal/drawer_view.h"

#include <imgui.h>

#include "terminal/drawer.h"
#include "terminal/drawer_lists_view.h"
#include "terminal/terminal.h"
#include "terminal/terminal_view.h"
#include "ui/style.h"
#include "ui/widgets.h"
#include "ui/bar_items.h"

namespace tarn {
namespace {

constexpr Rgba GREY = rgb(0xa0a0a0);
constexpr Rgba GREEN = rgb(0x98c379);
constexpr Rgba RED = rgb(0xe06c75);

void empty_state(std::string_view text, Rgba color, bool strong) {
  bar::space(30.0f);
  const float w = ui::text_size(text).x;
  // Centres the text: 300 free and a text 100 wide shift it by 100. A text wider than the space
  // stays at the left edge instead of moving by a negative amount.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - w) / 2));
  if (strong) bar::strong_text(text, color);
  else ui::text_colored(color, text);
}

// Writes a click straight into `shown`, so the tabs drawn after it in the same row already compare
// with the new choice.
void tab_label(DrawerTab& shown, DrawerTab tab, const DrawerCounts& counts) {
  const bool selected = shown == tab;
  Rgba color = selected ? ui::style().strong_text : weak_color(ui::style().text);
  // Overrides the selected and weak colours alike while the log holds an error.
  if (tab == DrawerTab::Errors && counts.errors) color = RED;
  if (bar::selectable_button(drawer_tab_label(tab, counts), selected, color)) shown = tab;
  ImGui::SameLine();
}

// A tool button placed right to left from `right`; returns whether it was clicked.
bool right_button(float& right, std::string_view label, std::string_view hover = {}) {
  // `right` is the free edge and moves left with each call: from 500, a button 60 wide starts at
  // 440 and leaves 436 for the next, so the first call is the rightmost button.
  right -= bar::button_width(label);
  ImGui::SameLine(right);
  right -= 4.0f;
  bool clicked = ui::button(label);
  if (!hover.empty()) bar::hover_text(hover);
  return clicked;
}

void drawer_header(const DrawerFrame& f, const DrawerCounts& counts, std::optional<std::string>& status) {
  TerminalPanel& terminal = *f.terminal.panel;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, ImGui::GetStyle().ItemSpacing.y));
  for (DrawerTab tab : {DrawerTab::Terminal, DrawerTab::Logs, DrawerTab::Errors, DrawerTab::Tasks})
    tab_label(*f.tab, tab, counts);
  float right = ImGui::GetWindowContentRegionMax().x;
  if (right_button(right, "\u00D7", f.close_hover)) terminal.visible = false;
  std::vector<LogEntry>& logs = *f.logs;
  // Read after the tab row, so a tab clicked in this frame already brings its own tools.
  switch (*f.tab) {
    case DrawerTab::Terminal:
      // The button comes first in the condition, so it is drawn without a session too. The form
      // feed is the byte Ctrl+L sends: the shell is asked to clear, and the screen is not touched
      // here.
      if (right_button(right, "\U0001F9F9 Clear", f.clear_hover) && terminal.session)
        terminal_write(*terminal.session, "\x0C");
      if (right_button(right, "\u27F3 Reset", "Restart interactive shell")) {
        // The old session has to go first, because start_terminal keeps a shell that still runs.
        // If the start fails, the panel is left without a session.
        terminal.session.reset();
        start_terminal(terminal, *f.terminal.root, 24, 80);
      }
      break;
    case DrawerTab::Logs:
      if (right_button(right, "\U0001F9F9 Clear Logs")) logs.clear();
      if (right_button(right, "\U0001F4CB Copy All")) {
        ui::set_clipboard_text(logs_copy_text(logs));
        status = "Copied logs to clipboard";
      }
      break;
    case DrawerTab::Errors:
      // Takes the errors out of the log shared with the Logs tab, so they vanish there too.
      if (right_button(right, "\U0001F9F9 Clear Errors")) clear_errors(logs);
      if (right_button(right, "\U0001F4CB Copy All")) {
        ui::set_clipboard_text(errors_copy_text(logs));
        status = "Copied errors to clipboard";
      }
      break;
    case DrawerTab::Tasks: break;
  }
  ImGui::PopStyleVar();
}

void run_task(const TerminalViewFrame& f, std::optional<size_t> index) {
  // No click, or an index past the end of the list, runs nothing.
  if (!index || *index >= f.tasks->size()) return;
  const Task task = (*f.tasks)[*index];
  run_in_terminal(*f.panel, task.command, *f.root);
}

}  // namespace

std::optional<std::string> drawer_body(const DrawerFrame& f) {
  std::optional<std::string> status;
  // Measured before anything is drawn, so the height includes the header row; later the remaining
  // space would be smaller.
  f.terminal.panel->height = ImGui::GetContentRegionAvail().y;
  // The shell's answers dropped for a program that does not read them are never dropped unsaid.
  if (f.terminal.panel->session) status = terminal_dropped_answers_note(*f.terminal.panel->session);
  const std::vector<LogEntry>& logs = *f.logs;
  const std::vector<Task>& tasks = *f.terminal.tasks;
  // Counted before the header can clear entries, so the tab labels show the new counts from the
  // next frame.
  const DrawerCounts counts = drawer_counts(logs, tasks.size());
  // Must precede the switch below: it can change the tab and the log, and the body then draws the
  // result in the same frame.
  drawer_header(f, counts, status);
  bar::space(3.0f);
  ImGui::Separator();
  bar::space(3.0f);
  switch (*f.tab) {
    case DrawerTab::Terminal:
      run_task(f.terminal, terminal_view(f.terminal));
      break;
    case DrawerTab::Logs:
      if (logs.empty()) {
        empty_state("No log entries yet.", GREY, false);
      } else {
        ImGui::BeginChild("##drawer_logs", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
        log_list(logs);
        ImGui::EndChild();
      }
      break;
    case DrawerTab::Errors: {
      // These pointers lead into the log's own storage. They are taken after the header's clear
      // buttons have acted and used up before the log can change again.
      std::vector<const LogEntry*> errors = error_entries(logs);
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
      if (tasks.empty()) {
        empty_state("No package.json or Cargo.toml scripts detected in project", GREY, false);
      } else {
        ImGui::BeginChild("##drawer_tasks", ImVec2(0, 0), false);
        std::optional<size_t> clicked = task_list(tasks);
        ImGui::EndChild();
        // The Tasks list is already drawn for this frame; the terminal with the command typed into
        // it shows from the next one.
        if (clicked) *f.tab = DrawerTab::Terminal;
        run_task(f.terminal, clicked);
      }
      break;
  }
  return status;
}

}  // namespace tarn
