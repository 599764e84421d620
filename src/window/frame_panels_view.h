// The window's panels, in the order they are cut from it (bottom drawer, status bar, toolbar,
// sidebar, tab strip, update banner, find bar), then the central area with the split pane and
// the active document. Their ids, fills, borders, margins and size ranges live here.
#pragma once
#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

// Inside an ImGui frame, before the floating windows.
void draw_frame_panels(AppState& app, FrameInput& input);

}  // namespace tarn
