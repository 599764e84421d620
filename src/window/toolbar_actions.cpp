#include "window/toolbar_actions.h"

#include "document/save_close.h"
#include "window/command_registry.h"
#include "folding/folding.h"

namespace tarn {

bool toolbar_save_enabled(const AppState& app) {
  if (app.documents.empty()) return false;
  const Document& doc = app.active();
  return !doc.path || is_modified(doc);
}

std::string_view toolbar_command(ToolbarAction action) {
  switch (action) {
    case ToolbarAction::None: return {};
    case ToolbarAction::Commands: return "app.command_palette";
    case ToolbarAction::OpenFile: return "file.open";
    case ToolbarAction::OpenFolder: return "file.open_folder";
    case ToolbarAction::Save: return "file.save";
    case ToolbarAction::Find: return "find.toggle_bar";
    case ToolbarAction::Search: return "find.toggle_project_search";
    case ToolbarAction::QuickOpen: return "find.quick_open";
    case ToolbarAction::Split: return "view.toggle_split";
    case ToolbarAction::Terminal: return "view.toggle_terminal";
    case ToolbarAction::Sidebar: return "view.toggle_sidebar";
    case ToolbarAction::Settings: return "preferences.toggle";
  }
  return {};
}

void run_toolbar_action(AppState& app, ToolbarAction action) {
  // The save button is drawn disabled otherwise; a stale click must not save anyway.
  if (action == ToolbarAction::Save && !toolbar_save_enabled(app)) return;
  if (action != ToolbarAction::None) registry_row(toolbar_command(action)).run(app);
}

void toggle_maximized(AppState& app) {
  if (!app.ui.window) return;
  app.ui.window->set_maximized(!app.ui.window->is_maximized());
}

}  // namespace tarn
