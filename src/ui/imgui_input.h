// Feeds ImGui the keyboard input that nobody took, in ImGui 1.86's key-state form.
// A press and its release in the same frame become a press this frame and the release next
// frame, so no click of a key is lost to ImGui's state sampling.
#pragma once
#include "platform/input/input.h"

namespace tarn {

// Maps ImGui's navigation keys onto our Key values; once per context.
void install_imgui_keymap();

// Before ImGui::NewFrame: key states, modifiers and text from the untaken events. When
// `editor_has_focus` the code editor takes the keys itself, so ImGui receives none of them.
void feed_imgui_input(FrameInput& input, bool editor_has_focus);

}  // namespace tarn
