// The line-editing commands on the active document, one implementation for the palette's
// commands and the editor keys alike: read the stored selection, unfold what the edit would cut
// into, run the byte form of the line operation over the lines involved, commit that one
// replacement in place as one undo step and place the selection. No ImGui here.
#pragma once
#include "editor/active_edit.h"

namespace tarn {

enum class LineCommand { ToggleComment, Duplicate, MoveUp, MoveDown, Indent, Outdent };

// Does nothing unless the target is a text document; indent and outdent also leave a
// read-only document alone. Costs the size of the lines involved, not of the text.
void run_line_command(const EditTarget& t, LineCommand command);

}  // namespace tarn
