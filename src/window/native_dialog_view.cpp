/*
 * Keeps an ImGui modal popup in step with app.background.dialog: opened when a dialog appears,
 * drawn centred while it lasts, and closed once it is gone.
 */
#include "window/native_dialog_view.h"

#include <imgui.h>

#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr const char* LAYER = "##native_dialog";

}  // namespace

void native_dialog_layer(const AppState& app) {
  const bool up = app.background.dialog.has_value();
  if (up && !ImGui::IsPopupOpen(LAYER)) ImGui::OpenPopup(LAYER);
  // With the dialog ended but the popup still open, drawing goes on once more, because
  // CloseCurrentPopup works only between BeginPopupModal and EndPopup.
  if (!up && !ImGui::IsPopupOpen(LAYER)) return;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (!ImGui::BeginPopupModal(LAYER, nullptr, flags)) return;
  if (up) ui::text_weak("Waiting for the file dialog\u2026");
  else ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

}  // namespace tarn
