// The line-editing commands on the active document, shared by the palette's commands and the
// editor keys: read the stored selection, unfold what the edit would cut into, run the line
// operation, commit the text as one undo step and place the selection. No ImGui here.
#pragma once
#include "editor/active_edit.h"

namespace tarn {

enum class LineCommand { ToggleComment, Duplicate, MoveUp, MoveDown, Indent, Outdent };

enum class EditPath {
  Command,  // the palette: the whole text is replaced
  Key,      // the editor keys: only the changed middle of the text is edited
};

// Does nothing unless the target is a text document; indent and outdent also leave a
// read-only document alone.
void run_line_command(const EditTarget& t, LineCommand command, EditPath path);

}  // namespace tarn
