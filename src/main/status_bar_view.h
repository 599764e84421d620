// The status bar at the bottom of the window.
#pragma once
#include "main/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void status_bar(AppState& app, FrameInput& input);

}  // namespace tarn
