// A diff document in the current region: the toolbar, its requests, then the rows laid out
// only where visible. Main thread, inside a frame.
#pragma once
#include <cstddef>

#include "window/app_state.h"

namespace tarn {

void diff_pane(AppState& app, size_t index);

}  // namespace tarn
