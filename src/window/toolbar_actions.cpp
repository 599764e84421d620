#include "window/toolbar_actions.h"

#include "commands/command_actions.h"
#include "document/open_path.h"
#include "document/save_close.h"

namespace tarn {

bool toolbar_save_enabled(const AppState& app) {
  if (app.documents.empty()) return false;
  const Document& doc = app.active();
  return !doc.path || is_modified(doc);
}

void run_toolbar_action(AppState& app, ToolbarAction action) {
  switch (action) {
    case ToolbarAction::None: return;
    case ToolbarAction::Commands: open_command_palette(app); return;
    case ToolbarAction::OpenFile: open_file_dialog(app); return;
    case ToolbarAction::OpenFolder: open_folder_with_picker(app); return;
    case ToolbarAction::Save:
      // The button is drawn disabled otherwise; a stale click must not save anyway.
      if (toolbar_save_enabled(app)) save_document(app, app.active_document, false);
      return;
    case ToolbarAction::Find:
      app.find_bar_visible = !app.find_bar_visible;
      app.find_focus_request = app.find_bar_visible;
      return;
    case ToolbarAction::Search: app.project_search.open = !app.project_search.open; return;
    case ToolbarAction::QuickOpen: open_quick_open(app); return;
    case ToolbarAction::Split: toggle_split_view(app); return;
    case ToolbarAction::Terminal: toggle_terminal_drawer(app); return;
    case ToolbarAction::Sidebar: app.sidebar_visible = !app.sidebar_visible; return;
    case ToolbarAction::Settings: app.settings_open = !app.settings_open; return;
  }
}

void toggle_maximized(AppState& app) {
  if (!app.ui.window) return;
  app.ui.window->set_maximized(!app.ui.window->is_maximized());
}

}  // namespace tarn
