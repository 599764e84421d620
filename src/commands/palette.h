// The command palette's state and its filter.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "platform/keys/keys.h"

namespace tarn {

struct ScoredCommand {
  const Command* command = nullptr;  // a row of the rows it was filtered from
  int64_t score = 0;
};

struct PaletteState {
  std::string query;
  std::vector<ScoredCommand> results;
  size_t selected = 0;
  bool open = false;
};

// Rebuilds `results` from `query` (trimmed, lower-cased) over the listed rows, and sets
// `selected` to 0. The rows must outlive the results.
void filter_commands(PaletteState& palette, CommandRows rows);
// The score of one command for a prepared (trimmed, lower-cased, non-empty) query.
std::optional<int64_t> palette_score(const Command& command, std::string_view prepared_query);
// The label a row shows under the key map: the reveal command names the platform's file
// manager ("Finder" on macOS). Scoring keeps the table's label.
std::string_view palette_label(const Command& command, KeyMapKind map);

}  // namespace tarn
