#include "window/update_actions.h"

#include "folding/folding.h"
#include "updater/update_check.h"
#include "updater/update_download.h"
#include "updater/update_folders.h"
#include "updater/update_install.h"
#include "window/session.h"

namespace tarn {

void act_on_update_request(AppState& app, UpdateRequest request) {
  switch (request) {
    case UpdateRequest::None: return;
    case UpdateRequest::Check: start_update_check(app.updater); return;
    case UpdateRequest::Download:
      // Offered only in the Available state; leaving it at once makes one press one download.
      if (const auto* available = std::get_if<UpdateAvailable>(&app.updater.status))
        start_update_download(app.updater, available->info);
      return;
    case UpdateRequest::CancelDownload:
      if (cancel_update_download(app.updater)) start_update_folder_cleanup(app.updater);
      return;
    case UpdateRequest::Install: request_update_install(app); return;
    case UpdateRequest::Dismiss: app.updater.banner_dismissed = true; return;
  }
}

void request_update_install(AppState& app) {
  for (const Document& doc : app.documents) {
    if (is_modified(doc)) {
      app.windows.pending_prompt = PromptInstallUpdate{};
      return;
    }
  }
  apply_update(app);
}

bool apply_update(AppState& app) {
  save_session(app);
  if (Status installed = install_update(app.updater); !installed) {
    app.updater.status = UpdateError{installed.error()};
    // The new bundle is let go with the state; its folder goes with the other unused ones.
    start_update_folder_cleanup(app.updater);
    return false;
  }
  app.windows.quit_confirmed = true;
  if (app.exit_process) app.exit_process(0);
  else exit_process_now(0);
  return true;
}

}  // namespace tarn
