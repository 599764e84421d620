// The window's side of the code editor: the records the editor works on, built from AppState,
// and what the window does with what an editor draw leaves behind. The editor itself never
// sees AppState. No ImGui here.
#pragma once
#include <cstddef>

#include "editor/active_edit.h"
#include "editor/editor_context.h"
#include "editor/line_commands.h"
#include "window/app_state.h"

namespace tarn {

// The active document, its editor's stored state (when drawn) and the settings. The window
// must have a document open.
EditTarget active_edit_target(AppState& app);

// run_line_command (editor/line_commands.h) on the active document, when there is one.
void run_line_command(AppState& app, LineCommand command);

// The context for one draw of the editor of `document` (an open text document). When that is
// the active document it takes the pending jump asked for it; a jump asked for another
// document is dropped there, never carried out in this one.
EditorContext editor_context(AppState& app, DocumentId document);
// Writes the focus the draw left in `cx` back: the keyboard's holder, the focus request, the
// terminal's focus and the active document.
void apply_editor_focus(AppState& app, DocumentId document, const EditorContext& cx);

}  // namespace tarn
