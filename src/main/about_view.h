// The About window's content and the link grid it shares with the settings window.
#pragma once
#include "main/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void about_window(AppState& app, FrameInput& input);
void about_links();

}  // namespace tarn
