/*
 * Searches ImGui's stack of open popups from the bottom up, taking entries without the modal flag
 * as menus, to report or close them.
 */
#include "ui/popup_menus.h"

#include <imgui.h>
#include <imgui_internal.h>  // the popup stack

namespace tarn::ui {
namespace {

bool is_modal(const ImGuiPopupData& popup) { return popup.Window && (popup.Window->Flags & ImGuiWindowFlags_Modal); }

}  // namespace

bool popup_menu_open() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (const ImGuiPopupData& popup : g.OpenPopupStack)
    if (popup.Window && popup.Window->Active && !is_modal(popup)) return true;
  return false;
}

void close_popup_menus() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
    if (is_modal(g.OpenPopupStack[level])) continue;
    // Closing a level also closes those above it, so the lowest menu is enough.
    ImGui::ClosePopupToLevel(level, true);
    return;
  }
}

}  // namespace tarn::ui
