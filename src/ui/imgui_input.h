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
// Pointer events go in a frame at a time (see pointer_events_for_one_frame), each marked taken;
// the rest wait in `input.pointer` for the next frame. None go in before ImGui's first frame.
void feed_imgui_input(FrameInput& input, bool editor_has_focus);

// The press of `button` shown in this frame, with its own position, time and modifiers; null
// when the press came another way (a test setting ImGui's state) or there was none.
const PointerEvent* fed_pointer_press(int button);

// True when pointer events wait for a later frame.
bool pointer_events_waiting(const FrameInput& input);

}  // namespace tarn
