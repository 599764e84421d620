// The window's panels, in the order they are cut from it (bottom drawer, status bar, toolbar,
// sidebar, tab strip, update banner, find bar), then the central area with the split pane and
// the active document. Their ids, fills, borders, margins and size ranges live here.
#pragma once
#include <imgui.h>

#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

// Inside an ImGui frame, before the floating windows.
void draw_frame_panels(AppState& app, FrameInput& input);

// The colour the host clears the window with: the central area's fill, so the largest panel
// is not painted over it a second time.
ImVec4 window_clear_color(const AppState& app);

}  // namespace tarn
