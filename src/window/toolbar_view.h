// The toolbar row at the top of the window: the main commands' buttons, "⚙ Settings" at the
// right end, and empty areas whose double click maximises or restores the window.
#pragma once
#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

// The toolbar panel's body. Draws the row, then carries out what was clicked.
void toolbar_panel(AppState& app, FrameInput& input);

// Widths of the drag areas: the first (left of the buttons, left out in full screen), and what
// the second one leaves free for the settings button.
inline constexpr float TOOLBAR_LEFT_DRAG_WIDTH = 76.0f;
inline constexpr float TOOLBAR_RIGHT_RESERVE = 90.0f;
inline constexpr float TOOLBAR_ITEM_SPACING = 4.0f;

}  // namespace tarn
