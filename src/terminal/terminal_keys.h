// The bytes a pressed key sends to the shell, and when the terminal may take the keyboard.
// No ImGui here.
#pragma once
#include <string>

#include "ui/input/input.h"

namespace tarn {

// The bytes one pressed key sends; empty when it sends nothing. Control and Command count
// (either one): with a letter, [, \ or ] they send its control character. Option and Shift are
// ignored. Printable characters arrive as text events.
std::string terminal_key_bytes(Key key, Mods mods);

// One frame's keyboard for the shell: every key press and text event routed to the terminal, in
// order, is taken out of `input` and turned into bytes. Releases are taken and send nothing.
std::string take_terminal_input(FrameInput& input);

}  // namespace tarn
