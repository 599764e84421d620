/*
 * Computes the status bar's texts, colours and click target from the arguments alone, keeping no
 * state between calls. The line's colour and its target rest on the same test of the last log
 * entry, so a red line leads to Errors.
 */
#include "window/status_line.h"

#include "core/utf8.h"
#include "core/white_space.h"

namespace tarn {

// Without a line feed, find returns npos and substr keeps the whole message.
std::string status_line_text(std::string_view message) {
  std::string_view line = message.substr(0, message.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Only the shown characters are copied: a long line costs no more than a short one.
  const std::string_view trimmed = trim(line);
  const std::string_view shown = utf8_prefix(trimmed, STATUS_LINE_CHARS);
  std::string text = utf8_lossy(shown);
  // `shown` is a prefix of `trimmed`, so fewer bytes means it was cut: 65 characters stay as they
  // are, 66 get the ellipsis.
  if (shown.size() < trimmed.size()) text += "\u2026";
  return text;
}

std::string status_line_hover(std::string_view message) {
  return std::string(message) + "\n\n(Click to view full logs/errors in bottom panel)";
}

bool last_log_is_error(const std::vector<LogEntry>& logs) {
  return !logs.empty() && logs.back().level == LogLevel::Error;
}

Rgba status_line_color(const std::vector<LogEntry>& logs) {
  return last_log_is_error(logs) ? COLOR_ERROR : COLOR_WARNING;
}

DrawerTab status_line_target(const std::vector<LogEntry>& logs) {
  return last_log_is_error(logs) ? DrawerTab::Errors : DrawerTab::Logs;
}

// Counts over the whole log, so it can be above zero while the last entry, and with it the line's
// colour, is no error.
size_t error_count(const std::vector<LogEntry>& logs) {
  size_t n = 0;
  for (const LogEntry& e : logs)
    if (e.level == LogLevel::Error) ++n;
  return n;
}

std::optional<BranchItem> branch_item(const GitStatus& git) {
  if (!git.branch) return std::nullopt;
  const bool dirty = !git.file_states.empty();
  BranchItem item;
  item.text = "\uE0A0 " + *git.branch + (dirty ? " *" : "");
  item.color = dirty ? COLOR_WARNING : COLOR_INFO;
  item.hover = dirty ? "Git branch (modified files) \u2014 click to switch" : "Git branch (clean) \u2014 click to switch";
  return item;
}

DrawerToggleLook drawer_toggle_look(bool drawer_visible, bool shell_running) {
  // Tested first, so a running shell shows even while the drawer is hidden.
  if (shell_running) return {"\U0001F4BB Running task\u2026", COLOR_INFO};
  if (drawer_visible) return {"\U0001F4BB Panel: ON", COLOR_SUCCESS};
  return {"\U0001F4BB Panel", std::nullopt};
}

}  // namespace tarn
