// The toolbar row at the top of the window.
#pragma once
#include "main/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void toolbar_panel(AppState& app, FrameInput& input);

}  // namespace tarn
