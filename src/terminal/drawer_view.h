// The bottom drawer's content: terminal, logs, errors, tasks.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "git/log_entry.h"
#include "terminal/terminal_panel.h"
#include "terminal/terminal_view.h"

namespace tarn {

// What the drawer is drawn over: the terminal tab's record (panel, tasks, project folder,
// input, focus), the chosen tab, the log, and the hover texts that carry commands' keys.
struct DrawerFrame {
  TerminalViewFrame terminal;
  DrawerTab* tab = nullptr;
  std::vector<LogEntry>* logs = nullptr;
  std::string close_hover;  // the × button's
  std::string clear_hover;  // the terminal's Clear button's
};

// Clicks act on the drawer's own records at once (a task runs after its list is drawn);
// returns the text for the status line when a button has one to say.
std::optional<std::string> drawer_body(const DrawerFrame& frame);

}  // namespace tarn
