// Saving and closing documents, and the answers of the changed-on-disk bar.
#pragma once
#include <cstddef>
#include <string>

namespace tarn {

struct AppState;

// True when the file was written.
bool save_document(AppState& app, size_t index, bool save_as);
void close_document(AppState& app, size_t index);
void close_other_documents(AppState& app, size_t index);

// The changed-on-disk bar's answers.
void reload_document_from_disk(AppState& app, size_t index);
void keep_local_changes(AppState& app, size_t index);

// Clears the undo history of the editor that shows document `index` (after a reload, a fold or
// an unfold, so undo can never bring back text the buffer no longer agrees with).
void cut_undo_history(AppState& app, size_t index);
// Replaces the text of document `index` as one undo step of its editor.
void replace_document_text(AppState& app, size_t index, std::string new_text);

}  // namespace tarn
