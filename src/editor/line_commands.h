// The line-editing commands on the active document, shared by the palette's commands and the
// editor keys: read the stored selection, unfold what the edit would cut into, run the line
// operation, commit the text as one undo step and place the selection. No ImGui here.
#pragma once
#include "window/app_state.h"

namespace tarn {

enum class LineCommand { ToggleComment, Duplicate, MoveUp, MoveDown, Indent, Outdent };

enum class EditPath {
  Command,  // the palette: the whole text is replaced through replace_document_text
  Key,      // the editor keys: only the changed middle of the text is edited
};

// Does nothing unless the active document is a text document; indent and outdent also leave
// a read-only document alone.
void run_line_command(AppState& app, LineCommand command, EditPath path);

}  // namespace tarn
