#include "window/background_dialogs.h"

#include "window/open_path.h"
#include "document/save_close.h"
#include "window/project.h"
#include "platform/dialogs/dialogs.h"
#include "window/app_state.h"
#include "window/session.h"
#include "window/document_actions.h"

namespace tarn {
namespace {

using Paths = std::vector<std::filesystem::path>;

// Starts the dialog job unless one is already up (a second dialog would only hide behind it).
void ask(AppState& app, DialogPurpose purpose, std::function<BackgroundMessage()> job) {
  if (app.background.dialog) return;
  app.background.dialog = purpose;
  // No timeout: the user takes as long as they like; quitting kills the dialog.
  run_in_background(app, std::nullopt, std::move(job));
}

Result<Paths> optional_path(Result<std::optional<std::filesystem::path>> picked) {
  if (!picked) return make_error(picked.error());
  Paths out;
  if (*picked) out.push_back(**picked);
  return out;
}

}  // namespace

void ask_open_files(AppState& app) {
  ask(app, DialogPurpose::OpenFiles, [start = app.root]() -> BackgroundMessage {
    return DialogDone{DialogPurpose::OpenFiles, {}, false, pick_files(start)};
  });
}

void ask_open_folder(AppState& app) {
  ask(app, DialogPurpose::OpenFolder, []() -> BackgroundMessage {
    return DialogDone{DialogPurpose::OpenFolder, {}, false, optional_path(pick_folder())};
  });
}

void ask_save_path(AppState& app, DocumentId document, bool close_after) {
  const Document* doc = find_document(app, document);
  if (!doc) return;
  std::optional<std::filesystem::path> start;
  if (doc->path) start = doc->path->parent_path();
  else if (app.root) start = app.root;
  ask(app, DialogPurpose::SaveAs, [document, close_after, name = document_title(*doc), start]() -> BackgroundMessage {
    return DialogDone{DialogPurpose::SaveAs, document, close_after, optional_path(pick_save_path(name, start))};
  });
}

bool native_dialog_open(const AppState& app) { return app.background.dialog.has_value(); }

void apply_dialog_done(AppState& app, DialogDone done) {
  app.background.dialog.reset();
  if (!done.picked) {
    app.status_message = done.picked.error();
    return;
  }
  const Paths& picked = *done.picked;
  switch (done.purpose) {
    case DialogPurpose::OpenFiles:
      for (const auto& p : picked) open_path(app, p);
      return;
    case DialogPurpose::OpenFolder:
      if (picked.empty()) return;
      set_project_root(app, picked.front());
      save_session(app);
      return;
    case DialogPurpose::SaveAs:
      if (picked.empty()) return;
      // Drops and jobs go on while the dialog is up: the document may be gone (a drop replaces
      // an empty untitled tab). Its path then goes to no other document.
      if (!find_document(app, done.document)) {
        app.status_message = "Not saved: the tab was closed while the save dialog was open";
        return;
      }
      if (save_document_to(app, done.document, picked.front()) && done.close_after)
        close_document(app, done.document);
      return;
  }
}

}  // namespace tarn
