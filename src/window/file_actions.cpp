/*
 * Carries the file tree's create, rename and delete operations through to the open documents. A
 * menu item fills in the dialog state, a confirmed dialog becomes a deferred action, and that
 * action later calls the matching function here with the AppState. Each of those functions works
 * on disk first and then clears the tree cache, so that the tree is not shown from old entries,
 * before it touches the documents.
 */
#include "window/file_actions.h"

#include <algorithm>

#include "core/utf8.h"
#include "core/white_space.h"
#include "editor/editor_state.h"
#include "navigator/file_ops.h"
#include "window/app_state.h"
#include "window/background.h"
#include "window/open_path.h"
#include "window/project.h"
#include "window/tab_requests.h"

namespace tarn {

void create_file_now(AppState& app, const std::filesystem::path& path) {
  // On failure the tree cache and the open documents stay as they were.
  if (!create_file_at(path)) return;
  clear_tree_cache(app);
  open_path(app, path);
}

void create_folder_now(AppState& app, const std::filesystem::path& path) {
  (void)create_folder_at(path);
  // Part of the path may have been made before a failure.
  clear_tree_cache(app);
}

void rename_path_now(AppState& app, const std::filesystem::path& from, const std::filesystem::path& to) {
  // Documents are retargeted only after the disk rename succeeded; otherwise they would point at a
  // path that does not exist.
  if (!rename_entry(from, to)) return;
  clear_tree_cache(app);
  retarget_documents(app.documents, from, to);
}

// Deletes the entry and closes the documents that showed it, in an order that matters: look up
// documents, delete, check, then rebuild the tab list.
void delete_path_now(AppState& app, const std::filesystem::path& path) {
  // Found before the removal, while the entry's folder still resolves as it did.
  const std::vector<DocumentId> shown = documents_at(app.documents, path);
  (void)delete_entry(path);
  // Cleared whatever the result, since a failed delete may still have removed part of a folder.
  clear_tree_cache(app);
  // Documents close only when their file is really gone: a failed delete keeps them.
  if (shown.empty() || !entry_gone(path)) return;
  // Taken while the active document is still in the list. With four tabs and the last one active,
  // this is 3; after that tab closes, the clamp below gives 2, the new last tab.
  const size_t active_at = active_position(app);
  std::vector<Document> kept;
  // The survivors keep their tab order. They are moved out, so app.documents must not be read
  // again until it is replaced.
  for (Document& doc : app.documents)
    if (std::find(shown.begin(), shown.end(), doc.id) == shown.end()) kept.push_back(std::move(doc));
  app.documents = std::move(kept);
  // The window keeps at least one document, which also stops size() - 1 below from wrapping
  // around.
  if (app.documents.empty()) app.documents.push_back(new_untitled_document());
  drop_closed_editor_states(app.editors, app.documents);
  // A closed active document gives way to the tab now nearest its place; the split pane's is
  // moved by the frame.
  if (!find_document(app, app.active_document)) activate_position(app, std::min(active_at, app.documents.size() - 1));
}

// The action owns its copy of the path, because it runs after the dialog that supplied it may be
// gone.
DeferredAction create_file_action(std::filesystem::path path) {
  return [path = std::move(path)](AppState& app) { create_file_now(app, path); };
}

DeferredAction create_folder_action(std::filesystem::path path) {
  return [path = std::move(path)](AppState& app) { create_folder_now(app, path); };
}

DeferredAction rename_path_action(std::filesystem::path from, std::filesystem::path to) {
  return [from = std::move(from), to = std::move(to)](AppState& app) { rename_path_now(app, from, to); };
}

DeferredAction delete_path_action(std::filesystem::path path) {
  return [path = std::move(path)](AppState& app) { delete_path_now(app, path); };
}

std::optional<DeferredAction> confirm_file_dialog(const FileDialog& dialog, const std::string& typed_name) {
  const std::string name(trim(typed_name));
  return std::visit(
      [&](const auto& d) -> std::optional<DeferredAction> {
        using D = std::decay_t<decltype(d)>;
        // Tested before the empty name, since a deletion needs no typed text.
        if constexpr (std::is_same_v<D, FileDialogDelete>) {
          return delete_path_action(d.path);
        } else if (name.empty()) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<D, FileDialogNewFile>) {
          return create_file_action(d.folder / name);
        } else if constexpr (std::is_same_v<D, FileDialogNewFolder>) {
          return create_folder_action(d.folder / name);
        } else {
          if (!d.path.has_parent_path()) return std::nullopt;
          // The entry stays in its folder: /p/old.txt with "new.txt" typed becomes /p/new.txt.
          return rename_path_action(d.path, d.path.parent_path() / name);
        }
      },
      dialog);
}

void carry_out_tree_menu(AppState& app, const TreeMenuRequest& request) {
  const std::filesystem::path& path = request.target.path;
  const bool is_dir = request.target.is_dir;
  // New entries go into a clicked folder, or beside a clicked file: /p/a.txt gives /p.
  const std::filesystem::path dir = is_dir || !path.has_parent_path() ? path : path.parent_path();
  switch (request.item) {
    case TreeMenuItem::NewFile:
      app.windows.file_dialog = FileDialogNewFile{dir};
      // Text left from an earlier dialog must not become the new name.
      app.windows.file_dialog_input.clear();
      break;
    case TreeMenuItem::NewFolder:
      app.windows.file_dialog = FileDialogNewFolder{dir};
      app.windows.file_dialog_input.clear();
      break;
    case TreeMenuItem::Rename:
      app.windows.file_dialog = FileDialogRename{path};
      app.windows.file_dialog_input = rename_field_text(path);
      break;
    case TreeMenuItem::Delete:
      app.windows.file_dialog = FileDialogDelete{path};
      break;
    case TreeMenuItem::Reveal:
      reveal_in_background(app, path);
      break;
    case TreeMenuItem::CopyPath:
      // Bytes that are not valid UTF-8 are replaced, so for such a name the copied text differs
      // from the real path.
      app.ui.clipboard_request = utf8_lossy(path.native());
      break;
  }
}

}  // namespace tarn
