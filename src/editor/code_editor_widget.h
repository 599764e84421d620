// The code editor: gutters (line numbers, fold markers, git bars) and our own text editor
// widget over Document.text, drawn into the current region.
#pragma once
#include "editor/editor_context.h"
#include "ui/input/input.h"

namespace tarn {

// Draws the editor of cx.doc (a text document) and takes its input; focus changes are written
// back into cx, what the window must do is left in its request slots.
void code_editor(EditorContext& cx, FrameInput& input);
// The end of the call, once the window has carried out the requests (a fold click changes the
// text): asks for a frame when waiting fold regions fall due, and publishes the active
// editor's cursor info in cx.cursor_info.
void code_editor_settle(EditorContext& cx);

}  // namespace tarn
