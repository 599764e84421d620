// The drawer's shell.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

#include "terminal/terminal_panel.h"

namespace tarn {

void start_terminal(TerminalPanel& panel, const std::optional<std::filesystem::path>& cwd, int rows, int cols);
void terminal_write(TerminalSession& session, std::string_view bytes);
bool terminal_is_running(TerminalSession& session);

}  // namespace tarn
