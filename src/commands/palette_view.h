// The command palette window's content.
#pragma once
#include <optional>
#include <string>

#include "commands/palette.h"
#include "ui/input/input.h"

namespace tarn {

// Draws the query row and the scored list of `palette` (filtered from `rows`); a pick leaves
// the row's id in `picked`, Escape sets `close`. A row that is not enabled for `app` now is
// drawn disabled and cannot be picked.
void command_palette_window(const AppState& app, PaletteState& palette, CommandRows rows, KeyMapKind key_map,
                            std::optional<std::string>& picked, bool& close, FrameInput& input);

}  // namespace tarn
