// Every command of the editor, one row each: id, label, keys under both key maps, when it is
// enabled and its action. The palette lists the rows, the shortcuts match their keys, and the
// toolbar, status bar, tab strip, tab menu and window titles name rows for their actions and
// chord texts. No ImGui here.
#pragma once
#include <string>
#include <string_view>

#include "commands/command.h"

namespace tarn {

struct AppState;

// The rows, built once for the process: first the 47 the palette lists, in its order for an
// empty query (and its tie-break for equal scores), then those it does not list.
CommandRows command_registry();
// The row with this id; the ids the code names are fixed, so a missing one is a fault.
const Command& registry_row(std::string_view id);
// "text (keys)": the keys of row `id` as the app's key map writes them, for hover texts and
// window titles; just the text when the row has none.
std::string with_keys(const AppState& app, std::string_view text, std::string_view id);

}  // namespace tarn
