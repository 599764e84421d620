// Not built yet: the find and replace fields; the bar shows only its label.
#include "window/find_bar_view.h"

#include <imgui.h>

namespace tarn {

void find_bar_panel(AppState&, FrameInput&) { ImGui::TextUnformatted("Find"); }

}  // namespace tarn
