// The code editor: gutters (line numbers, fold markers, git bars) and our own text editor
// widget over Document.text, drawn into the current region.
#pragma once
#include <cstddef>

#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void code_editor(AppState& app, size_t index, FrameInput& input);

}  // namespace tarn
