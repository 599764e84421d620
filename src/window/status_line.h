// What the status bar computes from AppState without drawing: the status line's shown text,
// colour, hover text and the drawer tab a click opens; the error count; the branch item; the
// drawer toggle's look. No ImGui here.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/git_status.h"
#include "git/log_entry.h"
#include "core/theme.h"
#include "terminal/terminal_panel.h"

namespace tarn {

inline constexpr size_t STATUS_LINE_CHARS = 65;

// The first line (before the first line feed, without a carriage return ending it), trimmed of
// white space, cut to 65 characters followed by "…" when longer. Invalid bytes show as U+FFFD.
std::string status_line_text(std::string_view message);
// The whole message, two line breaks and the click hint.
std::string status_line_hover(std::string_view message);

// True when the log's last entry is an error (the status line is then red, else amber).
bool last_log_is_error(const std::vector<LogEntry>& logs);
Rgba status_line_color(const std::vector<LogEntry>& logs);
// The drawer tab a click on the status line opens: Errors after an error, else Logs.
DrawerTab status_line_target(const std::vector<LogEntry>& logs);

// The number of log entries of level Error.
size_t error_count(const std::vector<LogEntry>& logs);

struct BranchItem {
  std::string text;   // U+E0A0, a space, the name, and " *" when files changed
  Rgba color;         // amber with changes, blue when clean
  std::string hover;  // without the keys, which the view adds from the switch-branch row
};
// None without a branch.
std::optional<BranchItem> branch_item(const GitStatus& git);

struct DrawerToggleLook {
  std::string text;
  std::optional<Rgba> color;  // none: the normal text colour
};
// "💻 Running task…" (blue) while the shell runs, else "💻 Panel: ON" (green) while the drawer is
// shown, else "💻 Panel".
DrawerToggleLook drawer_toggle_look(bool drawer_visible, bool shell_running);

}  // namespace tarn
