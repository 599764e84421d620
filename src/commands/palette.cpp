// FIXME(commands step): scoring comes with the commands step.
#include "commands/palette.h"

namespace tarn {

void filter_commands(PaletteState& palette) {
  palette.results.clear();
  for (const auto& c : command_table()) palette.results.push_back(ScoredCommand{c, 0});
  palette.selected = 0;
}

std::optional<int64_t> palette_score(const Command&, std::string_view) { return std::nullopt; }

}  // namespace tarn
