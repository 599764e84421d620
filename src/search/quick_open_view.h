// The quick-open window's content.
#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "ui/input/input.h"
#include "search/quick_open.h"

namespace tarn {

// The query row: refilters on every change; Down, Up, Enter and Escape act once per frame.
void quick_open_input(QuickOpen& quick_open, std::optional<std::filesystem::path>& picked, bool& close,
                      FrameInput& input);
// One row per match; a click picks its path.
void quick_open_results(const std::vector<QuickOpenMatch>& matches, size_t selected,
                        std::optional<std::filesystem::path>& picked);
// The query row, a separator and the rows in a scroll area at most 340 points high.
void quick_open_window(QuickOpen& quick_open, std::optional<std::filesystem::path>& picked, bool& close,
                       FrameInput& input);

}  // namespace tarn
