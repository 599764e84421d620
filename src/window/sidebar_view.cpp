// Not built yet: the file tree and the git view; the sidebar shows only the project's name.
#include "window/sidebar_view.h"

#include <imgui.h>

#include "core/utf8.h"
#include "ui/glyphs/glyphs.h"

namespace tarn {

void sidebar_panel(AppState& app, FrameInput&) {
  if (app.root) ImGui::TextUnformatted(display(utf8_lossy(app.root->filename().native())).c_str());
}

}  // namespace tarn
