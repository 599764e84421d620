// The left sidebar's content (file tree or git view).
#pragma once
#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

void sidebar_panel(AppState& app, FrameInput& input);

}  // namespace tarn
