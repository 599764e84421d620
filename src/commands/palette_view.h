// The command palette window's content.
#pragma once
#include <optional>
#include <string>

#include "commands/palette.h"
#include "platform/input/input.h"

namespace tarn {

// Draws the query row and the scored list of `palette` (filtered from `rows`); a pick leaves
// the row's id in `picked`, Escape sets `close`.
void command_palette_window(PaletteState& palette, CommandRows rows, KeyMapKind key_map,
                            std::optional<std::string>& picked, bool& close, FrameInput& input);

}  // namespace tarn
