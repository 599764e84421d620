#include "window/frame_logic.h"
#include "terminal/drawer.h"

#include "core/files.h"
#include "core/visible_name.h"
#include "document/document.h"
#include "window/open_path.h"
#include "window/session.h"
#include "window/project.h"
#include "window/command_actions.h"
#include "window/command_registry.h"
#include "window/run_command.h"
#include "folding/folding.h"
#include "updater/update_download.h"
#include "updater/update_folders.h"

namespace tarn {

void apply_update_message(UpdateManager& updater, UpdateMessage message) {
  std::visit(
      [&](auto&& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, UpdateChecking>) {
          updater.status = UpdateChecking{};
        } else if constexpr (std::is_same_v<M, UpdateUpToDate>) {
          updater.status = UpdateUpToDate{};
        } else if constexpr (std::is_same_v<M, UpdateAvailable>) {
          updater.status = UpdateAvailable{std::move(m.info)};
          updater.banner_dismissed = false;
        } else if constexpr (std::is_same_v<M, UpdateDownloading>) {
          updater.status = UpdateDownloading{};
        } else if constexpr (std::is_same_v<M, UpdateReady>) {
          updater.status = std::move(m);
        } else if constexpr (std::is_same_v<M, UpdateError>) {
          updater.status = UpdateError{std::move(m.text)};
        }
      },
      message);
}

void drain_update_messages(UpdateManager& updater) {
  UpdateMessage message;
  while (updater.receiver.try_recv(message) == RecvStatus::Value) apply_update_message(updater, std::move(message));
  const bool downloading = updater.download != nullptr;
  for (UpdateMessage& m : take_download_messages(updater)) apply_update_message(updater, std::move(m));
  // A download's outcome: what earlier ones left behind, and nobody uses, goes.
  if (downloading && !updater.download) start_update_folder_cleanup(updater);
}

void open_dropped_paths(AppState& app, const std::vector<std::filesystem::path>& paths) {
  for (const auto& path : paths) {
    auto info = file_info(path);
    if (!info) continue;
    if (info->is_directory) {
      set_project_root(app, path);
      continue;
    }
    // Read again: the entry may have changed between the two looks, and only a regular file
    // is opened.
    auto again = file_info(path);
    if (again && again->is_regular) open_path(app, path);
  }
}

bool answer_close_request(AppState& app) {
  if (app.windows.quit_confirmed) return false;
  // While a native dialog is up the window takes no input, its close button included: the
  // dialog would outlive the editor.
  if (app.background.dialog) return false;
  // The same as the quit command. Asked, the window stays: the host never closes it by
  // itself, so cancelling is not closing.
  return quit_or_ask(app);
}

TabStripHints tab_strip_hints(const AppState& app) {
  return TabStripHints{with_keys(app, "Close Tab", "file.close_tab"), with_keys(app, "New Tab", "file.new")};
}

void carry_out_tab_strip_requests(AppState& app, const TabStripRequests& requests) {
  if (requests.copy_path) copy_document_path(app, *requests.copy_path);
  // The file manager is asked without waiting; a failure is dropped.
  if (requests.reveal)
    if (const Document* doc = find_document(app, *requests.reveal); doc && doc->path) reveal_in_background(app, *doc->path);
  carry_out_tab_requests(app, requests);
  if (requests.new_tab) run_command(app, "file.new");
}

bool modal_dialog_open(const AppState& app) {
  for (const FloatingWindowRow& row : floating_windows())
    if (row.modal && row.open(app)) return true;
  return false;
}

bool blocking_window_open(const AppState& app) { return topmost_keyboard_window(app).has_value(); }

bool terminal_has_keyboard(const AppState& app) {
  return app.terminal.visible && app.layout.drawer_tab == DrawerTab::Terminal &&
         terminal_takes_keys(app.terminal, app.ui.focused_widget == TERMINAL_AREA_ID, blocking_window_open(app));
}

namespace {

// An editor drawn before (in either pane), or the active one, which may not have drawn yet.
bool editor_has_focus(const AppState& app, uint32_t widget) {
  if (widget == 0 || app.documents.empty()) return false;
  return is_editor_widget(app.editors, widget) || (app.active().is_text() && widget == editor_id(app));
}

}  // namespace

KeyboardScene keyboard_scene(const AppState& app, uint32_t active_field) {
  KeyboardScene scene;
  if (auto window = topmost_keyboard_window(app)) scene.window = window_holder(*window).window;
  scene.active_field = active_field;
  scene.terminal = terminal_has_keyboard(app);
  if (!app.terminal.focused && editor_has_focus(app, app.ui.focused_widget)) scene.editor = app.ui.focused_widget;
  return scene;
}

void settle_keyboard_focus(AppState& app, uint32_t active_field) {
  uint32_t& focused = app.ui.focused_widget;
  if (active_field) {
    focused = active_field;
    return;
  }
  if (editor_has_focus(app, focused)) return;
  if (focused == TERMINAL_AREA_ID && app.terminal.visible) return;
  // Nothing focused while the drawer is shown: a click says where the keys go. While a window
  // that takes the keyboard is open, or the find field is about to take it, nothing changes.
  if (focused == 0 && (app.terminal.visible || blocking_window_open(app) || app.find.focus_request)) return;
  if (app.terminal.focused && app.terminal.visible) focused = TERMINAL_AREA_ID;
  else if (!app.documents.empty() && app.active().is_text() && !app.terminal.focused) focused = editor_id(app);
  else focused = 0;
}

void drop_jump_for_inactive_document(AppState& app) {
  if (app.pending_jump && (app.documents.empty() || app.pending_jump->document != app.active().id))
    app.pending_jump.reset();
}

std::string window_title(const AppState& app) {
  const Document& doc = app.active();
  return std::string(is_modified(doc) ? "\u25CF " : "") + visible_name(document_title(doc)) + " \u2014 Tarn";
}

std::optional<DocumentId> correct_split_document(AppState& app) {
  const size_t n = app.documents.size();
  if (!app.layout.split_view || n < 2) return std::nullopt;
  // None chosen yet (or closed by a way that chose no successor): the first tab, as at start-up.
  if (!find_document(app, app.layout.split_document)) app.layout.split_document = app.documents.front().id;
  if (app.layout.split_document == app.active().id)
    app.layout.split_document = app.documents[(active_position(app) + 1) % n].id;
  return app.layout.split_document;
}

}  // namespace tarn
