// Construction of the one AppState, in the order the rest of the program relies on: the update
// check starts before any folder or file is opened, and there is always one document at the
// end. The appearance is not applied here: the hosts run sync_appearance before every frame.
// The files opened here wait for their languages until the first frame is shown.
#include "window/create_app.h"

#include <system_error>

#include "commands/palette.h"
#include "window/command_registry.h"
#include "core/files.h"
#include "core/path_key.h"
#include "syntax/language.h"
#include "window/open_path.h"
#include "window/project.h"
#include "updater/update_check.h"
#include "updater/update_folders.h"

namespace tarn {
namespace {

// The command-line path: a folder becomes the project, a file opens with its folder as the
// project, anything else becomes an untitled document that will be saved there (created, not
// opened: it starts in Source whatever its language).
void restore_cli_path(AppState& app, const std::filesystem::path& path) {
  auto info = file_info(path);  // links followed
  if (info && info->is_directory) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(path, ec);
    set_project_root(app, ec ? std::nullopt : std::optional<std::filesystem::path>(canonical));
    return;
  }
  if (info && info->is_regular) {
    std::filesystem::path file = canonical_or_same(path);
    std::filesystem::path parent = file.parent_path();
    set_project_root(app, parent.empty() ? std::nullopt : std::optional<std::filesystem::path>(parent));
    open_path(app, file, LanguageTiming::AfterFirstFrame);
    return;
  }
  Document doc = new_untitled_document();
  doc.language_pending = true;
  doc.path = path;
  app.documents.push_back(std::move(doc));
}

// Without a command-line path: the saved project (else the working folder), each saved file
// that still exists, then the saved active file.
void restore_session(AppState& app, const SessionState& session) {
  bool root_is_folder = false;
  if (session.root) {
    auto info = file_info(*session.root);
    root_is_folder = info && info->is_directory;
  }
  if (root_is_folder) {
    set_project_root(app, session.root);
  } else {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    set_project_root(app, ec ? std::nullopt : std::optional<std::filesystem::path>(cwd));
  }
  for (const auto& path : session.open_files)
    if (file_info(path)) open_path(app, path, LanguageTiming::AfterFirstFrame);
  if (session.active_file) {
    for (const Document& doc : app.documents) {
      if (doc.path && same_path(*doc.path, *session.active_file)) {
        app.active_document = doc.id;
        break;
      }
    }
  }
}

}  // namespace

void create_app(AppState& app, GuiContextRef repaint_handle, const SessionState& session,
                const std::optional<std::filesystem::path>& cli_path) {
  app.settings = session.settings;
  app.repaint_handle = std::move(repaint_handle);
  app.updater = make_update_manager();
  app.updater.wake = app.repaint_handle;
  app.updater.runner = app.background.runner;
  if (session.settings.auto_check_updates) start_update_check(app.updater);
  app.layout.sidebar_width = session.sidebar_width > 50.0f ? session.sidebar_width : 230.0f;
  app.palette = PaletteState{};
  filter_commands(app.palette, command_registry());
  app.recent.files = session.recent_files;
  app.recent.projects = session.recent_projects;
  app.terminal.created = std::chrono::steady_clock::now();
  app.terminal.wake = app.repaint_handle;

  if (cli_path) restore_cli_path(app, *cli_path);
  else restore_session(app, session);

  if (app.documents.empty()) {
    app.documents.push_back(new_untitled_document());
    app.active_document = app.documents.back().id;
  }
  // After construction the active document is always an open one.
  if (!find_document(app, app.active_document)) app.active_document = app.documents.back().id;
}

void finish_start(AppState& app) {
  if (app.ui.frame == 0 || app.ui.start_finished) return;
  detect_pending_languages(app);
  // Download folders left by earlier runs (a quit, a failed install, an update never
  // installed) that no process uses. Only the running program has the runner to do it on.
  if (app.updater.runner) start_update_folder_cleanup(app.updater);
  app.ui.start_finished = true;
}

}  // namespace tarn
