// Find in the active document.
#pragma once

namespace tarn {

struct AppState;

// Moves to the next (or previous) match of the find query through pending_jump.
void find_next(AppState& app, bool backwards);

}  // namespace tarn
