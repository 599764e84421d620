// The native file dialogs (zenity) through the task runner: the window keeps drawing while one
// is up, and a modal layer over the whole window takes the input meanwhile (native_dialog_view).
// One dialog at a time; what the user chose is acted on when the dialog ends. No ImGui here.
#pragma once
#include <cstddef>

#include "window/background.h"

namespace tarn {

// Opens every chosen file (starting in the project folder).
void ask_open_files(AppState& app);
// Makes the chosen folder the project and saves the session.
void ask_open_folder(AppState& app);
// Saves the document under the chosen path, then closes it when `close_after`. When the
// dialog ends after the document was closed, nothing is saved and the status line says so.
void ask_save_path(AppState& app, DocumentId document, bool close_after);

bool native_dialog_open(const AppState& app);

void apply_dialog_done(AppState& app, DialogDone done);

}  // namespace tarn
