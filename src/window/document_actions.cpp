/*
 * Saves, closes and reloads documents, then brings the rest of the window into line with the
 * result. save_document either finds the target itself and passes it to save_document_to, or hands
 * the question to ask_save_path and returns before anything is written. Closing works on the order
 * of app.documents, so positions are read before the list changes and clamped after it. A reload
 * replaces the text first and only then clears the editor's undo history, so a failed read costs
 * no history.
 */
#include "window/document_actions.h"

#include <algorithm>

#include "core/path_key.h"
#include "document/document_edit.h"
#include "document/save_close.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "platform/dialogs/dialogs.h"
#include "syntax/language.h"
#include "window/app_state.h"
#include "window/background_dialogs.h"
#include "window/background_git.h"
#include "window/git_actions.h"
#include "window/project.h"
#include "window/session.h"

namespace tarn {
namespace {

// Where a save goes: the document's own path, or what the save dialog returns (none when the
// user cancels or the dialog cannot run; the latter says why on the status line).
std::optional<std::filesystem::path> save_target(AppState& app, const Document& doc, bool save_as) {
  if (!save_as && doc.path) return doc.path;
  std::optional<std::filesystem::path> start;
  if (doc.path) start = doc.path->parent_path();
  else if (app.root) start = app.root;
  auto picked = pick_save_path(document_title(doc), start);
  if (!picked) {
    app.status_message = picked.error();
    return std::nullopt;
  }
  return *picked;
}

}  // namespace

bool save_document(AppState& app, DocumentId document, bool save_as, bool close_after_dialog) {
  Document* doc = find_document(app, document);
  if (!doc) return false;
  if (doc->read_only) {
    app.status_message = "File is read-only";
    return false;
  }
  const bool needs_dialog = save_as || !doc->path;
  // close_after_dialog counts on this road only: a save that ends within the call returns true and
  // leaves any closing to the caller.
  if (needs_dialog && app.background.runner) {
    // The frame goes on while the dialog is up; the save happens when it ends.
    ask_save_path(app, document, close_after_dialog);
    return false;
  }
  std::optional<std::filesystem::path> target = save_target(app, *doc, save_as);
  if (!target) return false;
  return save_document_to(app, document, *target);
}

bool save_document_to(AppState& app, DocumentId document, const std::filesystem::path& target) {
  Document* found = find_document(app, document);
  if (!found) return false;
  Document& doc = *found;
  SaveOutcome outcome = write_document(doc, target, expanded_text(doc));
  app.status_message = outcome.message;
  if (!outcome.saved) return false;
  if (outcome.path_changed) doc.language = detect_language(target, doc.text);
  if (target.has_parent_path()) evict_tree_directory(app, target.parent_path());
  request_git_status(app);
  save_session(app);
  return true;
}

void close_document(AppState& app, DocumentId document) {
  const std::optional<size_t> at = document_position(app.documents, document);
  if (!at) return;
  // Both facts are read while the document is still listed; after the erase its position means
  // another tab.
  const bool was_active = active_position(app) == *at;
  const bool was_split = app.layout.split_document == document;
  app.documents.erase(app.documents.begin() + static_cast<long>(*at));
  // The list is refilled before `last` is computed: size() - 1 on an empty list would wrap to a
  // huge index.
  if (app.documents.empty()) app.documents.push_back(new_untitled_document());
  drop_closed_editor_states(app.editors, app.documents);
  const size_t last = app.documents.size() - 1;
  // With three tabs, closing position 2 activates 1, and closing 0 activates the new 0. The split
  // keeps the position instead, clamped: 2 becomes 1, 0 stays 0.
  if (was_active) activate_position(app, std::min(*at > 0 ? *at - 1 : 0, last));
  if (was_split) app.layout.split_document = app.documents[std::min(*at, last)].id;
  save_session(app);
}

void close_other_documents(AppState& app, DocumentId document) {
  const std::optional<size_t> at = document_position(app.documents, document);
  if (!at) return;
  std::vector<Document> kept;
  kept.push_back(std::move(app.documents[*at]));
  // The document at *at has already been moved out, so it is skipped here; what is left in its
  // slot must not be tested or kept.
  for (size_t i = 0; i < app.documents.size(); ++i)
    if (i != *at && is_modified(app.documents[i])) kept.push_back(std::move(app.documents[i]));
  app.documents = std::move(kept);
  drop_closed_editor_states(app.editors, app.documents);
  app.active_document = document;
  save_session(app);
}

void reload_document_from_disk(AppState& app, DocumentId document) {
  Document* doc = find_document(app, document);
  if (!doc || !reload_text_from_disk(*doc)) return;
  // The undo history holds text of the old buffer; undoing would put it back into the new one.
  cut_undo_history(app, document);
  recompute_document_lines(*doc);
}

void keep_local_changes(AppState& app, DocumentId document) {
  if (Document* doc = find_document(app, document)) mark_local_changes_kept(*doc);
}

void cut_undo_history(AppState& app, DocumentId document) {
  // Uses find rather than operator[], so a document without editor state does not gain an empty
  // one here.
  auto it = app.editors.find(document);
  if (it != app.editors.end()) it->second.history.clear();
}

}  // namespace tarn
