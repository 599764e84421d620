// Not built yet: the file operations (new file, new folder, rename, delete); only Cancel shows.
#include "window/file_dialog_view.h"

#include <imgui.h>

namespace tarn {

void file_dialog_buttons(const FileDialog&, const std::string&, std::optional<DeferredAction>&, bool& close,
                         FrameInput& input) {
  if (ImGui::Button("Cancel") || input.has_key_down(Key::Escape)) close = true;
}

}  // namespace tarn
