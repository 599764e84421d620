// Runs a command row by its id (the palette's pick).
#pragma once
#include <string_view>

#include "window/app_state.h"

namespace tarn {

// An id that matches no row does nothing.
void run_command(AppState& app, std::string_view id);
// True when a row has this id and an action.
bool command_has_action(std::string_view id);

}  // namespace tarn
