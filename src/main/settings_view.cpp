// FIXME(settings step): rows come with the settings window step.
#include "main/settings_view.h"

#include <imgui.h>

namespace tarn {

void settings_window(AppState& app, bool&, FrameInput& input) {
  ImGui::TextUnformatted("Editor Preferences");
  if (ImGui::Button("Done") || input.has_key_down(Key::Escape)) app.settings_open = false;
}

}  // namespace tarn
