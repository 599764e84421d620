// The global keyboard shortcuts: the command rows' keys.
#pragma once
#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

// Takes the presses it matches out of `input`, in the fixed order of the shortcut list.
void handle_shortcuts(AppState& app, FrameInput& input);

}  // namespace tarn
