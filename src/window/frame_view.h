// run_frame: the per-frame method. The host (src/app, or a headless test) collects the frame's
// input and prepares ImGui's platform data (display size, time, mouse); run_frame runs the
// logic steps, feeds ImGui the input nobody took, starts the ImGui frame, draws everything and
// ends the frame (ImGui::Render). The host then renders the draw data.
#pragma once
#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

void run_frame(AppState& app, FrameInput& input);

}  // namespace tarn
