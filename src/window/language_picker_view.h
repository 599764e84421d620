// The language picker: the body of the menu the status bar's language button opens. A filter
// field, "Auto-detect", and every offered language name; a pick sets the active document's
// language. Main thread, inside an open popup or menu.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "window/app_state.h"

namespace tarn {

// Draws the menu body; on a pick applies it and closes the popup. An Escape press in `input`
// closes it too (taken, so nothing else acts on it).
void language_picker(AppState& app, const std::string& current_language, FrameInput& input);

// The names whose lower-cased form contains the lower-cased filter, in language_names() order
// (every name for an empty filter).
std::vector<const std::string*> filter_language_names(std::string_view filter);

// What a pick does: the active document's language becomes `language` and the filter empties.
// Nothing else changes (text, folds, session, status line).
void apply_language_pick(AppState& app, const std::string& language);

}  // namespace tarn
