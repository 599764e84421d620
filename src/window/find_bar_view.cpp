// FIXME(search step): the find and replace bar comes with the search step.
#include "window/find_bar_view.h"

#include <imgui.h>

namespace tarn {

void find_bar_panel(AppState&, FrameInput&) { ImGui::TextUnformatted("Find"); }

}  // namespace tarn
