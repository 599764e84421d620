#include "document/save_close.h"

#include "core/files.h"
#include "core/path_key.h"
#include "core/utf8.h"
#include "document/document_edit.h"
#include "syntax/language.h"
#include "document/open_path.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "git/git_ops.h"
#include "window/app_state.h"
#include "window/session.h"
#include "platform/dialogs/dialogs.h"

namespace tarn {
namespace {

std::optional<FileTime> modified_time_now(const std::filesystem::path& path) {
  auto info = file_info(path);
  return info ? info->modified : std::nullopt;
}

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

bool save_document(AppState& app, size_t index, bool save_as) {
  if (index >= app.documents.size()) return false;
  if (app.documents[index].read_only) {
    app.status_message = "File is read-only";
    return false;
  }
  std::optional<std::filesystem::path> target = save_target(app, app.documents[index], save_as);
  if (!target) return false;
  Document& doc = app.documents[index];
  std::string text = expanded_text(doc);
  // Atomic: a failed write leaves the old file whole, and an existing file keeps its mode.
  if (Status s = save_file_atomic(*target, text); !s) {
    app.status_message = "Save failed: " + s.error();
    return false;
  }
  set_saved_text(doc, std::move(text));
  if (!doc.path || !same_path(*doc.path, *target)) doc.language = detect_language(*target, doc.text);
  doc.path = *target;
  doc.modified_time = modified_time_now(*target);
  doc.changed_on_disk = false;
  doc.failed_reload_time.reset();
  app.status_message = "Saved " + utf8_lossy(target->native());
  if (target->has_parent_path()) app.tree_cache.erase(PathKey(target->parent_path()));
  refresh_git_status(app.git, app.root);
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
  if (app.split_document > index) --app.split_document;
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
  if (!doc.path) return;
  // A file that cannot be read or is not UTF-8 changes nothing: the bar stays, so the user can
  // still keep the local changes.
  auto bytes = read_regular_file(*doc.path, TEXT_FILE_LIMIT);
  if (!bytes || !is_valid_utf8(*bytes)) return;
  std::string content = std::move(bytes).value();
  // The fold stack and the undo history hold text of the old buffer; unfolding or undoing
  // would put it back into the reloaded one.
  doc.folded_blocks.clear();
  set_saved_text(doc, content);
  set_document_text(doc, std::move(content));
  cut_undo_history(app, index);
  doc.changed_on_disk = false;
  doc.modified_time = modified_time_now(*doc.path);
  doc.failed_reload_time.reset();
  recompute_document_lines(doc);
}

void keep_local_changes(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  Document& doc = app.documents[index];
  doc.changed_on_disk = false;
  if (doc.path) doc.modified_time = modified_time_now(*doc.path);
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
