// The find and replace bar.
#pragma once
#include "platform/input/input.h"
#include "window/app_state.h"
#include "window/find.h"

namespace tarn {

// Draws the bar's row and records this frame's requests.
void find_replace_bar(AppState& app, FrameInput& input, FindBarRequests& requests);
// The find-bar panel's content: the row, then its requests carried out.
void find_bar_panel(AppState& app, FrameInput& input);

}  // namespace tarn
