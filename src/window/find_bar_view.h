// The find and replace bar.
#pragma once
#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void find_bar_panel(AppState& app, FrameInput& input);

}  // namespace tarn
