// The settings window's content. Every change sets `changed`; the caller applies and saves.
#pragma once
#include "main/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void settings_window(AppState& app, bool& changed, FrameInput& input);

}  // namespace tarn
