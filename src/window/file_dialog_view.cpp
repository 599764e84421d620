// FIXME(navigator step): the file operations come with the navigator step.
#include "window/file_dialog_view.h"

#include <imgui.h>

namespace tarn {

void file_dialog_buttons(const FileDialog&, const std::string&, std::optional<DeferredAction>&, bool& close,
                         FrameInput& input) {
  if (ImGui::Button("Cancel") || input.has_key_down(Key::Escape)) close = true;
}

}  // namespace tarn
