// The status bar at the bottom of the window: branch, cursor position, fixed file facts and the
// status line on the left; the language menu (or a picture's or PDF's description), the drawer
// toggle and the error count on the right.
#pragma once
#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

// The status bar panel's body. Draws the row, then carries out what was clicked.
void status_bar(AppState& app, FrameInput& input);

inline constexpr float STATUS_BAR_ITEM_SPACING = 8.0f;

}  // namespace tarn
