// Feeds ImGui the keyboard events routed to the fields (key_routing.h), in ImGui 1.86's
// key-state form, and the pointer a frame at a time. ImGui's key state mirrors the keys the
// fields were given: each press it saw gets its release; a key pressed and released within one
// frame is down when NewFrame samples it and up right after, so the press counts once and the
// same key pressed in the next frame counts again.
#pragma once
#include <cstdint>

#include "ui/input/input.h"

namespace tarn {

// Maps ImGui's navigation keys onto our Key values; once per context.
void install_imgui_keymap();

// Before ImGui::NewFrame: the events routed to the fields (and unrouted ones, from tests that
// drive a view alone) become key states and characters, in order; the keys a keyboard field's
// window reads itself are left out (ui/keyboard_field.h). Modifiers follow every key event.
// Pointer events go in a frame at a time (see pointer_events_for_one_frame), each marked taken;
// the rest wait in `input.pointer` for the next frame. None go in before ImGui's first frame.
void feed_imgui_input(FrameInput& input);
// Right after ImGui::NewFrame: lets go of the keys pressed and released within the frame.
void release_tapped_keys();

// The press of `button` shown in this frame, with its own position, time and modifiers; null
// when the press came another way (a test setting ImGui's state) or there was none.
const PointerEvent* fed_pointer_press(int button);

// The next frame's share of the waiting input (take_frame_input), with the keys held back while
// a field is taking the keyboard (it would drop them). The window host and the headless host
// both read their queues through it.
FrameInput next_frame_input(FrameInput& queue);

// The text field ImGui has active and drew in the last frame; 0 for none. It holds the keyboard.
uint32_t active_text_field();

}  // namespace tarn
