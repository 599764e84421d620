// The command palette window's content.
#pragma once
#include <optional>
#include <string>

#include "commands/palette.h"
#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void command_palette_window(AppState& app, std::optional<std::string>& picked, bool& close, FrameInput& input);

}  // namespace tarn
