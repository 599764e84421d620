// The app-wide side of saving, closing and reloading a document: each calls the document's
// own operation (document/save_close.h) and then does what follows for the whole window —
// the status line, the tree cache, the git status, the session, the editor's undo history.
// These never ask: asking before a modified document closes is the unsaved-changes prompt's
// job. Documents are named by id: one that is no longer open is left alone (nothing happens,
// false). No ImGui here.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "document/document_id.h"

namespace tarn {

struct AppState;

// Writes the expanded text (folds stay folded in the buffer) atomically to the document's path,
// or to a path from the save dialog for save-as or an untitled document. True when the file
// was written; "File is read-only" / "Save failed: {}" otherwise, the document unchanged. On
// success: "Saved {}", the language detected again only when the path changed, the target's
// folder dropped from the tree cache, the git status refreshed and the session saved.
// With a task runner the dialog does not hold up the frame: the call returns false at once and
// the document is saved (then closed, when `close_after_dialog`) once the user has chosen.
bool save_document(AppState& app, DocumentId document, bool save_as, bool close_after_dialog = false);
// The same save to `path`, without a dialog.
bool save_document_to(AppState& app, DocumentId document, const std::filesystem::path& path);
// Closing the active tab activates the one to its left (the new first tab when it was the
// first); closing another keeps the active document. The split pane's document, when it is
// the one closed, gives way to the tab that takes its place. The last tab closed leaves a new
// untitled one.
void close_document(AppState& app, DocumentId document);
// Keeps `document` (first, and active) and every modified document.
void close_other_documents(AppState& app, DocumentId document);

// The changed-on-disk bar's answers. Reload takes the file's text (only when it reads as UTF-8;
// else nothing changes), empties the fold stack and the editor's undo history and clears the
// flag; keep clears the flag and takes the file's current time, so only a later change flags
// the document again.
void reload_document_from_disk(AppState& app, DocumentId document);
void keep_local_changes(AppState& app, DocumentId document);

// Clears the undo history of the document's editor (after a reload, a fold or an unfold, so
// undo can never bring back text the buffer no longer agrees with).
void cut_undo_history(AppState& app, DocumentId document);

}  // namespace tarn
