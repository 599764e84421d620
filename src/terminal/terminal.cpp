// Not built yet: no pseudo-terminal session; no shell is started and the drawer stays empty.
#include "terminal/terminal.h"

namespace tarn {

void start_terminal(TerminalPanel&, const std::optional<std::filesystem::path>&, int, int) {}
void terminal_write(TerminalSession&, std::string_view) {}
bool terminal_is_running(TerminalSession&) { return false; }

}  // namespace tarn
