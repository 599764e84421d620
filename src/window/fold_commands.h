// The fold commands over the window: the fold column's click and fold/unfold at the cursor or
// everywhere, with the status line and the editor's undo history following. No ImGui here.
#pragma once
#include <cstddef>

#include "document/document_id.h"

namespace tarn {

struct AppState;

// The fold column's click on `line` of the document: unfolds the first block (oldest first)
// starting there, else folds the first region starting there; recomputes the lines, sets the
// status line and cuts the editor's undo history when something changed.
void fold_column_click(AppState& app, DocumentId document, size_t line);

// The fold commands on the active document (the cursor line comes from app.cursor_info).
void fold_at_cursor(AppState& app);
void unfold_at_cursor(AppState& app);
void fold_all(AppState& app);
void unfold_all(AppState& app);

}  // namespace tarn
