// Runs a command of the command table by its id.
#pragma once
#include <string_view>

#include "window/app_state.h"

namespace tarn {

// An id that matches no command does nothing.
void run_command(AppState& app, std::string_view id);
// True when run_command knows the id.
bool command_has_action(std::string_view id);

}  // namespace tarn
