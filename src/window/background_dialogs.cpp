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
    return DialogDone{DialogPurpose::OpenFiles, 0, false, pick_files(start)};
  });
}

void ask_open_folder(AppState& app) {
  ask(app, DialogPurpose::OpenFolder, []() -> BackgroundMessage {
    return DialogDone{DialogPurpose::OpenFolder, 0, false, optional_path(pick_folder())};
  });
}

void ask_save_path(AppState& app, size_t index, bool close_after) {
  if (index >= app.documents.size()) return;
  const Document& doc = app.documents[index];
  std::optional<std::filesystem::path> start;
  if (doc.path) start = doc.path->parent_path();
  else if (app.root) start = app.root;
  ask(app, DialogPurpose::SaveAs, [index, close_after, name = document_title(doc), start]() -> BackgroundMessage {
    return DialogDone{DialogPurpose::SaveAs, index, close_after, optional_path(pick_save_path(name, start))};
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
      // Input was blocked while the dialog was up, so the index still names the document.
      if (picked.empty() || done.document >= app.documents.size()) return;
      if (save_document_to(app, done.document, picked.front()) && done.close_after)
        close_document(app, done.document);
      return;
  }
}

}  // namespace tarn
