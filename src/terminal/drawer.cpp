/*
 * Holds the drawer's logic without drawing: log counts and tab labels, error filtering, text for
 * copying, colours, and the terminal's grid size, cursor blink and keyboard rule. Errors are not
 * stored separately; they are picked out of the one log list by level each time.
 */
#include "terminal/drawer.h"

#include <algorithm>
#include <cmath>

namespace tarn {

DrawerCounts drawer_counts(const std::vector<LogEntry>& logs, size_t tasks) {
  DrawerCounts c;
  c.logs = logs.size();
  c.errors = static_cast<size_t>(std::count_if(logs.begin(), logs.end(), [](const LogEntry& e) { return e.level == LogLevel::Error; }));
  c.tasks = tasks;
  return c;
}

std::string drawer_tab_label(DrawerTab tab, const DrawerCounts& c) {
  // A zero count drops the parentheses altogether, whereas the Tasks label below shows its count
  // even at 0.
  auto with_count = [](std::string base, size_t n) { return n ? base + " (" + std::to_string(n) + ")" : base; };
  switch (tab) {
    case DrawerTab::Terminal: return "\U0001F4BB Terminal";
    case DrawerTab::Logs: return with_count("\U0001F4CB Logs", c.logs);
    case DrawerTab::Errors: return with_count("\u26A0 Errors", c.errors);
    case DrawerTab::Tasks: return "\u26A1 Tasks (" + std::to_string(c.tasks) + ")";
  }
  return {};
}

// The pointers refer into `logs`, so they hold only until that vector is changed or destroyed.
// Order is kept.
std::vector<const LogEntry*> error_entries(const std::vector<LogEntry>& logs) {
  std::vector<const LogEntry*> out;
  for (const LogEntry& e : logs)
    if (e.level == LogLevel::Error) out.push_back(&e);
  return out;
}

void clear_errors(std::vector<LogEntry>& logs) {
  // Removes the entries from the shared log list itself, so the Logs count falls too.
  std::erase_if(logs, [](const LogEntry& e) { return e.level == LogLevel::Error; });
}

std::string logs_copy_text(const std::vector<LogEntry>& logs) {
  std::string out;
  for (size_t i = 0; i < logs.size(); ++i) {
    const LogEntry& e = logs[i];
    if (i) out += '\n';
    out += "[" + e.time + "] [" + e.source + "] [" + std::string(log_level_text(e.level)) + "] " + e.message;
  }
  return out;
}

std::string errors_copy_text(const std::vector<LogEntry>& logs) {
  std::string out;
  bool first = true;
  for (const LogEntry* e : error_entries(logs)) {
    // A blank line separates errors, and the level is left out since it is the same for all of
    // them.
    if (!first) out += "\n\n";
    first = false;
    out += "[" + e->time + "] [" + e->source + "] " + e->message;
  }
  return out;
}

std::string_view log_level_text(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "Info";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: return "Error";
  }
  return "Info";
}

std::string_view log_level_row_label(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  return "INFO";
}

Rgba log_level_color(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return rgb(0x61afef);
    case LogLevel::Warning: return rgb(0xe5c07b);
    case LogLevel::Error: return rgb(0xe06c75);
  }
  return rgb(0x61afef);
}

// Alpha is scaled along with the colour channels: 100 becomes 70 in each.
Rgba weak_color(Rgba t) {
  auto scale = [](uint8_t v) { return static_cast<uint8_t>(std::lround(v * 0.7)); };
  return Rgba{scale(t.r), scale(t.g), scale(t.b), scale(t.a)};
}

TerminalGrid terminal_grid(float width, float height, float font_row_height, float m_width) {
  TerminalGrid g;
  // The minimum cell size also keeps the divisions below away from zero.
  g.cell_h = std::max(font_row_height, 12.0f);
  g.cell_w = std::max(m_width, 7.0f);
  // A height of 100 with 16-high cells gives 6 rows; a width of 100 with 8-wide cells gives 12
  // columns, raised to 20.
  const double rows = std::max(std::floor(double(std::max(height, 0.0f)) / g.cell_h), 4.0);
  const double cols = std::max(std::floor(double(std::max(width, 0.0f)) / g.cell_w), 20.0);
  // Capped while still a double, because converting a value too large for int is undefined.
  g.rows = static_cast<int>(std::min(rows, 65535.0));
  g.cols = static_cast<int>(std::min(cols, 65535.0));
  return g;
}

// Shown for 0 to 499 ms, hidden for 500 to 999, then shown again; a negative time keeps it
// steadily on.
bool terminal_cursor_shown(long long ms) { return ms < 0 || (ms / 500) % 2 == 0; }

bool terminal_takes_keys(const TerminalPanel& panel, bool area_holds_keyboard, bool keyboard_window_open) {
  return panel.focused && area_holds_keyboard && !keyboard_window_open;
}

}  // namespace tarn
