// The right-hand pane of split view.
#pragma once
#include <cstddef>

#include "main/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void split_pane(AppState& app, size_t split_index, bool& close_requested, FrameInput& input);

}  // namespace tarn
