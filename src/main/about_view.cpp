// FIXME(about step): links and the update row come with the About step.
#include "main/about_view.h"

#include <imgui.h>

namespace tarn {

void about_window(AppState& app, FrameInput& input) {
  ImGui::TextUnformatted("Tarn");
  ImGui::TextUnformatted("Version 0.1.5");
  if (ImGui::Button("Close") || input.has_key_down(Key::Escape)) app.about_open = false;
}

void about_links() {}

}  // namespace tarn
