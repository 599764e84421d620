// The tab strip above the central panes.
#pragma once
#include "main/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void tab_strip(AppState& app, FrameInput& input);

}  // namespace tarn
