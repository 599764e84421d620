// The global keyboard shortcuts (the command rows' keys) and, at their end, the editor keys
// and typing aids.
#pragma once
#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

// Takes the presses it matches out of `input`, in the fixed order of the shortcut list.
void handle_shortcuts(AppState& app, FrameInput& input);
// The editor keys (comment, duplicate, move, indent, Enter, pairs), behind the editor gate.
void handle_editor_keys(AppState& app, FrameInput& input);

}  // namespace tarn
