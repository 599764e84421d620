// The editor keys and typing aids (comment, duplicate, move, indent and outdent, Enter with
// indentation, auto-closed pairs, type-over, Backspace between a pair), one event at a time.
//
// Order matters: "ab" then Enter must give "ab⏎" whatever the frame rate. So the code editor
// widget, which walks the events routed to it in arrival order, offers each event here first;
// there is no other way in.
#pragma once
#include "editor/active_edit.h"
#include "ui/input/input.h"

namespace tarn {

// Applies one event if it is an editor key or a typed pair character for the target (the active
// document); marks it taken and returns true then. Uses and updates the editor's stored
// selection; does nothing while the editor has no stored state. Whether the editor has the
// keyboard at all is the router's call (ui/input/key_routing.h).
bool apply_editor_key(const EditTarget& t, InputEvent& event);

// Tab and Shift+Tab, wherever they reach the editor: Tab with nothing selected inserts
// indent_string spaces at the caret; otherwise the lines the selection touches (a selection
// ending at a line's start takes that line too) are indented or outdented by the one rule of
// indent_lines (editor/line_ops.h), and the same character offsets stay selected with the
// caret and the anchor exchanged. Nothing on a read-only document.
void indent_or_outdent(const EditTarget& t, bool outdent);

}  // namespace tarn
