// The bottom drawer's logic: tab labels and counts, the errors among the log, the texts the
// Copy All buttons put on the clipboard, the terminal's grid and when it takes the keyboard.
// No ImGui here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/theme.h"
#include "git/log_entry.h"
#include "terminal/terminal_panel.h"

namespace tarn {

struct DrawerCounts {
  size_t logs = 0;
  size_t errors = 0;
  size_t tasks = 0;
};

DrawerCounts drawer_counts(const std::vector<LogEntry>& logs, size_t tasks);
// "💻 Terminal", "📋 Logs (3)", "⚠ Errors" and so on; the Tasks label always shows its count.
std::string drawer_tab_label(DrawerTab tab, const DrawerCounts& counts);

// The entries of level Error, in log order.
std::vector<const LogEntry*> error_entries(const std::vector<LogEntry>& logs);
// Removes the Error entries; the others keep their order.
void clear_errors(std::vector<LogEntry>& logs);
// "[time] [source] [Level] message" per entry, joined by line feeds.
std::string logs_copy_text(const std::vector<LogEntry>& logs);
// "[time] [source] message" per error, joined by an empty line.
std::string errors_copy_text(const std::vector<LogEntry>& logs);

std::string_view log_level_text(LogLevel level);       // "Info", "Warning", "Error"
std::string_view log_level_row_label(LogLevel level);  // "INFO", "WARN", "ERROR"
Rgba log_level_color(LogLevel level);

// The weak colour of the tab labels: every channel, alpha included, times 0.7, rounded.
Rgba weak_color(Rgba text);

// The terminal's cell grid for an area: cells at least 12 high and 7 wide, at least 4 rows
// and 20 columns, at most 65535 of either.
struct TerminalGrid {
  int rows = 4;
  int cols = 20;
  float cell_w = 7.0f;
  float cell_h = 12.0f;
};
TerminalGrid terminal_grid(float width, float height, float font_row_height, float m_width);

// Whether the cursor is in its shown half of the 500 ms blink.
bool terminal_cursor_shown(long long ms_since_created);

// The shell gets the keys only while its area holds the keyboard (no text field took it, no
// window that takes the keys is open) and the terminal is marked focused.
bool terminal_takes_keys(const TerminalPanel& panel, bool area_holds_keyboard, bool keyboard_window_open);

}  // namespace tarn
