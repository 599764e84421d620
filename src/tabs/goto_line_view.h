// The go-to-line window's content: a prompt, and a row with the field and "Go". It only sets the
// flags; the frame computes the jump (go_to_line_offset) and closes the window after drawing it.
#pragma once
#include <string>

#include "ui/input/input.h"

namespace tarn {

// `submit` on "Go" or an Enter press, `close` on an Escape press (both from `input`).
void go_to_line_window(std::string& input_text, bool& submit, bool& close, FrameInput& input);

}  // namespace tarn
