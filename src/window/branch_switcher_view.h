// The branch switcher window's content.
#pragma once
#include <optional>
#include <string>

#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

void branch_switcher_window(AppState& app, std::optional<std::string>& create, std::optional<std::string>& switch_to,
                            bool& close, FrameInput& input);

}  // namespace tarn
