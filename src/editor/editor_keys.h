// The editor keys and typing aids (comment, duplicate, move, indent and outdent, Enter with
// indentation, auto-closed pairs, type-over, Backspace between a pair), one event at a time.
//
// Order matters: "ab" then Enter must give "ab⏎" whatever the frame rate. So the code editor
// widget, which walks its frame's events in arrival order, offers each event here first; only
// when the editor widget does not hold focus does handle_editor_keys walk the events itself.
#pragma once
#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

// True when the editor keys may act (terminal not focused; the active editor focused, or
// nothing focused and the drawer hidden; the active editor has stored state).
bool editor_keys_gate(const AppState& app);

// Applies one event if it is an editor key or a typed pair character for the active document;
// marks it taken and returns true then. Uses and updates the active editor's stored selection.
bool apply_editor_key(AppState& app, InputEvent& event);

}  // namespace tarn
