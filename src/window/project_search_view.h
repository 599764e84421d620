// The project-search window's content.
#pragma once
#include <filesystem>
#include <optional>
#include <utility>

#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

struct SearchPick {
  std::filesystem::path path;
  size_t line = 1;
};

void project_search_window(AppState& app, bool& close, std::optional<SearchPick>& picked, FrameInput& input);

}  // namespace tarn
