// The per-frame check of the active document's file for changes made by other programs.
// No ImGui here.
#pragma once
#include <cstddef>

namespace tarn {

struct AppState;

// Looks at the active document's file (one metadata call). A newer file flags a modified
// document (changed_on_disk) and reloads an unmodified one. A reload empties the fold stack
// and the editor's undo history, so neither can bring back text the file no longer has; a
// reload that fails is not tried again until the file's time moves again.
void check_active_document_on_disk(AppState& app);

}  // namespace tarn
