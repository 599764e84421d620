// The image and PDF documents in the current region: zoom bar or page bar, then the scroll
// area with the picture or the pages. Main thread, inside a frame.
#pragma once
#include <cstddef>

#include "window/app_state.h"

namespace tarn {

void image_pane(AppState& app, size_t index);
void pdf_pane(AppState& app, size_t index);

}  // namespace tarn
