// Runs a command row by its id: what the palette, the toolbar, the status bar and the tab
// strip's "+" ask for. The row's `enabled` holds here as it does for its keys.
#pragma once
#include <string_view>

#include "window/app_state.h"

namespace tarn {

// An id that matches no row, or a row that is not enabled now, does nothing.
void run_command(AppState& app, std::string_view id);
// Whether a row has this id and is enabled now (its button or item is drawn disabled else).
bool command_enabled(const AppState& app, std::string_view id);

}  // namespace tarn
