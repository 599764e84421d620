// The bottom drawer's content: terminal, logs, errors, tasks.
#pragma once
#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void drawer_body(AppState& app, FrameInput& input);

}  // namespace tarn
