// FIXME(saving step): save-as dialog and the changed-on-disk answers come with the saving step.
#include "documents/save_close.h"

#include "core/files.h"
#include "core/utf8.h"
#include "documents/document_edit.h"
#include "folding/folding.h"
#include "main/app_state.h"
#include "main/session.h"

namespace tarn {

bool save_document(AppState& app, size_t index, bool save_as) {
  if (index >= app.documents.size()) return false;
  Document& doc = app.documents[index];
  if (doc.read_only) {
    app.status_message = "File is read-only";
    return false;
  }
  if (save_as || !doc.path) return false;
  // The buffer may hold fold placeholders, so the expanded text is what gets written and kept as
  // the saved copy. The buffer itself stays folded.
  std::string text = expanded_text(doc);
  // On failure the saved text is left alone, so unsaved changes still count as modified.
  if (Status s = save_file_atomic(*doc.path, text); !s) {
    app.status_message = "Save failed: " + s.error();
    return false;
  }
  set_saved_text(doc, std::move(text));
  // Read after the write, so the stored time is that of the file just saved.
  auto info = file_info(*doc.path);
  doc.modified_time = info ? info->modified : std::nullopt;
  doc.changed_on_disk = false;
  app.status_message = "Saved " + utf8_lossy(doc.path->native());
  save_session(app);
  return true;
}

void close_document(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  app.documents.erase(app.documents.begin() + static_cast<long>(index));
  // The list is never left empty, which also keeps the `size() - 1` below from wrapping.
  if (app.documents.empty()) app.documents.push_back(new_untitled_document());
  // Closing a tab at or before the active one shifts the index left. With tab 2 active, closing 1
  // gives 1, the same document; closing 2 also gives 1, its left neighbour. With tab 0 active and
  // closed, the index stays 0 and the next document takes over.
  if (app.active_document > 0 && app.active_document >= index) --app.active_document;
  if (app.active_document >= app.documents.size()) app.active_document = app.documents.size() - 1;
  save_session(app);
}

// Modified documents survive along with the chosen one, which moves to the front, so the active
// index becomes 0. The others keep their order.
void close_other_documents(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  std::vector<Document> kept;
  kept.push_back(std::move(app.documents[index]));
  for (size_t i = 0; i < app.documents.size(); ++i)
    if (i != index && is_modified(app.documents[i])) kept.push_back(std::move(app.documents[i]));
  app.documents = std::move(kept);
  app.active_document = 0;
  save_session(app);
}

void reload_document_from_disk(AppState&, size_t) {}
void keep_local_changes(AppState&, size_t) {}

void cut_undo_history(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  auto it = app.editors.find(make_editor_id(index, app.documents[index].path));
  if (it != app.editors.end()) it->second.history.clear();
}

void replace_document_text(AppState& app, size_t index, std::string new_text) {
  if (index >= app.documents.size()) return;
  Document& doc = app.documents[index];
  auto it = app.editors.find(make_editor_id(index, doc.path));
  // Must run before the text is set, since the step is built from the old text. Without a stored
  // editor the text still changes, but no undo step is made.
  if (it != app.editors.end()) record_replacement(it->second, doc.text, new_text);
  set_document_text(doc, std::move(new_text));
}

}  // namespace tarn
