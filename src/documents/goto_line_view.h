// The go-to-line window's content.
#pragma once
#include <string>

#include "platform/input/input.h"

namespace tarn {

void go_to_line_window(std::string& input_text, bool& submit, bool& close, FrameInput& input);

}  // namespace tarn
