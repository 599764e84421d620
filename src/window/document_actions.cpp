#include "window/document_actions.h"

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

bool save_document(AppState& app, size_t index, bool save_as, bool close_after_dialog) {
  if (index >= app.documents.size()) return false;
  if (app.documents[index].read_only) {
    app.status_message = "File is read-only";
    return false;
  }
  const bool needs_dialog = save_as || !app.documents[index].path;
  if (needs_dialog && app.background.runner) {
    // The frame goes on while the dialog is up; the save happens when it ends.
    ask_save_path(app, index, close_after_dialog);
    return false;
  }
  std::optional<std::filesystem::path> target = save_target(app, app.documents[index], save_as);
  if (!target) return false;
  return save_document_to(app, index, *target);
}

bool save_document_to(AppState& app, size_t index, const std::filesystem::path& target) {
  if (index >= app.documents.size()) return false;
  Document& doc = app.documents[index];
  SaveOutcome outcome = write_document(doc, target, expanded_text(doc));
  app.status_message = outcome.message;
  if (!outcome.saved) return false;
  if (outcome.path_changed) doc.language = detect_language(target, doc.text);
  if (target.has_parent_path()) evict_tree_directory(app, target.parent_path());
  request_git_status(app);
  save_session(app);
  return true;
}

void close_document(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  app.documents.erase(app.documents.begin() + static_cast<long>(index));
  if (app.documents.empty()) app.documents.push_back(new_untitled_document());
  drop_closed_editor_states(app.editors, app.documents);
  if (app.active_document > 0 && app.active_document >= index) --app.active_document;
  if (app.active_document >= app.documents.size()) app.active_document = app.documents.size() - 1;
  // The split pane keeps showing its document when a tab before it closes.
  if (app.layout.split_document > index) --app.layout.split_document;
  save_session(app);
}

void close_other_documents(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  std::vector<Document> kept;
  kept.push_back(std::move(app.documents[index]));
  for (size_t i = 0; i < app.documents.size(); ++i)
    if (i != index && is_modified(app.documents[i])) kept.push_back(std::move(app.documents[i]));
  app.documents = std::move(kept);
  drop_closed_editor_states(app.editors, app.documents);
  app.active_document = 0;
  save_session(app);
}

void reload_document_from_disk(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  Document& doc = app.documents[index];
  if (!reload_text_from_disk(doc)) return;
  // The undo history holds text of the old buffer; undoing would put it back into the new one.
  cut_undo_history(app, index);
  recompute_document_lines(doc);
}

void keep_local_changes(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  mark_local_changes_kept(app.documents[index]);
}

void cut_undo_history(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  auto it = app.editors.find(app.documents[index].id);
  if (it != app.editors.end()) it->second.history.clear();
}

void replace_document_text(AppState& app, size_t index, std::string new_text) {
  if (index >= app.documents.size()) return;
  Document& doc = app.documents[index];
  auto it = app.editors.find(doc.id);
  if (it != app.editors.end()) record_replacement(it->second, doc.text, new_text);
  set_document_text(doc, std::move(new_text));
}

}  // namespace tarn
