/*
 * Draws whichever floating windows and dialogs are open, in a fixed order, and applies each reply
 * before the next window is looked at. A helper with replies collects them in local variables
 * between Begin and End and acts on them after End, so the state changes fall outside the window
 * being drawn. AppState holds what is open, so an action can make a later window appear in the
 * same frame. Which keys a window receives is settled in draw_modal_windows.
 */
#include "window/modals_view.h"

#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <string>

#include "commands/palette_view.h"
#include "tabs/goto_line_view.h"
#include "git/branch_switcher_view.h"
#include "window/about_view.h"
#include "window/appearance_view.h"
#include "window/git_panel_actions.h"
#include "window/modal_actions.h"
#include "window/session.h"
#include "window/settings_view.h"
#include "window/command_registry.h"
#include "search/project_search_view.h"
#include "window/project_search_actions.h"
#include "search/quick_open_view.h"
#include "ui/glyphs/glyphs.h"

namespace tarn {
namespace {

// NoSavedSettings keeps position and size out of ImGui's settings file, so a moved window starts
// from its default place in the next run.
constexpr ImGuiWindowFlags FLOATING = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

// "{title} ({keys})###{id}": the keys of the command row that opens the window, the id fixed.
std::string window_name(const AppState& app, const char* title, std::string_view command, const char* id) {
  // ImGui takes the window's identity only from the part starting at "###", so it stays the same
  // window when the shown keys change.
  return display(with_keys(app, title, command)) + "###" + id;
}

// A window of fixed size, centred horizontally on the window's inner width as last reported
// (`fallback_x` before any report), `y` points from the top.
bool begin_fixed(const AppState& app, const std::string& name, float w, float h, float fallback_x, float y) {
  float x = fallback_x;
  // An inner width of 1000 and w = 560 give (1000 - 560) / 2 = 220, the same value quick open
  // passes as its fallback.
  if (app.repaint_handle)
    if (auto size = app.repaint_handle->inner_size()) x = (size->width - w) / 2.0f;
  ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_Always);
  return ImGui::Begin(name.c_str(), nullptr, FLOATING | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
}

void quick_open(AppState& app, FrameInput& input) {
  std::optional<std::filesystem::path> picked;
  bool close = false;
  if (begin_fixed(app, window_name(app, "Fuzzy Finder", "find.quick_open", "quick_open"), 560, 400, 220, 70))
    quick_open_window(app.quick_open, picked, close, input);
  // End is owed even when Begin returned false; the reply variables then keep their empty defaults
  // and the action below changes nothing.
  ImGui::End();
  act_on_quick_open(app, picked, close);
}

void palette(AppState& app, FrameInput& input) {
  std::optional<std::string> picked;
  bool close = false;
  if (begin_fixed(app, window_name(app, "Command Palette", "app.command_palette", "palette"), 580, 420, 210, 70))
    command_palette_window(app, app.palette, command_registry(), app.ui.key_map, picked, close, input);
  ImGui::End();
  act_on_palette(app, picked, close);
}

void go_to_line(AppState& app, FrameInput& input) {
  bool submit = false, close = false;
  if (begin_fixed(app, window_name(app, "Go to Line", "navigate.goto_line", "go_to_line"), 360, 110, 320, 90))
    go_to_line_window(app.windows.goto_line_input, submit, close, input);
  ImGui::End();
  act_on_go_to_line(app, submit, close);
}

void project_search(AppState& app, FrameInput& input) {
  ProjectSearchRequests requests;
  // Below the toolbar, centred across the window, the first time it opens.
  float x = 150.0f;
  if (app.repaint_handle)
    if (auto size = app.repaint_handle->inner_size()) x = (size->width - 700.0f) / 2.0f;
  // FirstUseEver, unlike the Always in begin_fixed, leaves the window where the user has since
  // moved or sized it.
  ImGui::SetNextWindowPos(ImVec2(x, 70.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(700, 480), ImGuiCond_FirstUseEver);
  std::string name = window_name(app, "Find in Project", "find.in_project", "project_search");
  if (ImGui::Begin(name.c_str(), nullptr, FLOATING)) project_search_window(app.project_search, requests, input);
  ImGui::End();
  act_on_project_search(app, requests);
}

void branch_switcher(AppState& app, FrameInput& input) {
  std::optional<std::string> create, switch_to;
  bool close = false;
  if (begin_fixed(app, window_name(app, "Switch Git Branch", "git.switch_branch", "branch_switcher"), 480, 340, 260, 75))
    branch_switcher_window(app.git_panel, app.git.branch.value_or(""), create, switch_to, close, input);
  ImGui::End();
  act_on_branch_switcher(app, create, switch_to, close);
}

void settings(AppState& app, FrameInput& input) {
  bool changed = false;
  // Height 0 lets ImGui fit the height to the contents.
  ImGui::SetNextWindowSize(ImVec2(420, 0), ImGuiCond_FirstUseEver);
  std::string name = window_name(app, "Settings", "preferences.toggle", "settings");
  if (ImGui::Begin(name.c_str(), nullptr, FLOATING)) settings_window(app, changed, input);
  ImGui::End();
  if (changed) {
    // Applied now so the change shows in this frame's remaining windows and is saved with it.
    sync_appearance(app);
    save_session(app);
  }
}

void about(AppState& app, FrameInput& input) {
  // Equal minimum and maximum widths pin it at 380 while the height follows the contents.
  ImGui::SetNextWindowSizeConstraints(ImVec2(380, 0), ImVec2(380, FLT_MAX));
  std::string name = display("About Tarn") + "###about";
  if (ImGui::Begin(name.c_str(), nullptr, FLOATING | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize))
    about_window(app, input);
  ImGui::End();
}

}  // namespace

bool draw_modal_windows(AppState& app, FrameInput& input, FrameInput& under, const WindowsAtRouting& routed_to) {
  using W = FloatingWindow;
  // Made afresh on each call, so a window given this one sees nothing left from an earlier frame.
  FrameInput none;
  auto keys = [&](W window, FrameInput& given) -> FrameInput& { return routed_to.had(window) ? given : none; };
  // In the order of floating_windows(); a menu is drawn by the panel it belongs to, the native
  // dialog's layer by native_dialog_layer.
  if (window_open(app, W::QuickOpen)) quick_open(app, keys(W::QuickOpen, under));
  // Each window_open is asked at its own turn: if a palette command opens Go to Line, that window
  // is drawn in this same frame, without keys; if it opens quick open, whose turn has passed, that
  // one waits for the next frame.
  if (window_open(app, W::Palette)) palette(app, keys(W::Palette, under));
  if (window_open(app, W::GoToLine)) go_to_line(app, keys(W::GoToLine, under));
  if (window_open(app, W::ProjectSearch)) project_search(app, keys(W::ProjectSearch, under));
  if (window_open(app, W::BranchSwitcher)) branch_switcher(app, keys(W::BranchSwitcher, under));
  if (window_open(app, W::Settings)) settings(app, keys(W::Settings, under));
  if (window_open(app, W::About)) about(app, keys(W::About, under));
  // The two modal dialogs take `input` itself, since `under` is empty while one is open. A prompt
  // raised by the file dialog's action is still drawn by the next line in this frame.
  if (window_open(app, W::FileDialog) && !window_open(app, W::Prompt)) draw_file_dialog(app, keys(W::FileDialog, input));
  if (window_open(app, W::Prompt)) return draw_unsaved_prompt(app, keys(W::Prompt, input));
  return true;
}

}  // namespace tarn
