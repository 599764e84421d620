/*
 * Fills the application state from a loaded session, starting the update check if the settings ask
 * for it. It leaves at least one document in the list and an active index that points into it.
 */
#include "main/create_app.h"

#include "commands/palette.h"
#include "documents/language.h"
#include "documents/open_path.h"
#include "navigator/project.h"
#include "updater/update_check.h"

namespace tarn {

void create_app(AppState& app, GuiContextRef ctx, const SessionState& session,
                const std::optional<std::filesystem::path>& cli_path) {
  app.settings = session.settings;
  app.ctx = std::move(ctx);
  app.updater = make_update_manager();
  if (session.settings.auto_check_updates) start_update_check(app.updater);
  // Saved widths of 50 or less fall back to 230.
  app.sidebar_width = session.sidebar_width > 50.0f ? session.sidebar_width : 230.0f;
  app.palette = PaletteState{};
  filter_commands(app.palette);
  app.recent_files = session.recent_files;
  app.recent_projects = session.recent_projects;
  app.terminal.created = std::chrono::steady_clock::now();
  (void)cli_path;
  if (app.documents.empty()) app.documents.push_back(new_untitled_document());
  // The subtraction needs the non-empty list ensured just above.
  app.active_document = std::min(app.active_document, app.documents.size() - 1);
}

}  // namespace tarn
