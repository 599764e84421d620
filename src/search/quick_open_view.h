// The quick-open window's content.
#pragma once
#include <filesystem>
#include <optional>

#include "search/quick_open.h"
#include "platform/input/input.h"

namespace tarn {

void quick_open_window(QuickOpen& quick_open, std::optional<std::filesystem::path>& picked, bool& close,
                       FrameInput& input);

}  // namespace tarn
