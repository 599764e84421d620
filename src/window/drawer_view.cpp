// FIXME(terminal step): the drawer's views come with the terminal step.
#include "window/drawer_view.h"

#include <imgui.h>

namespace tarn {

void drawer_body(AppState&, FrameInput&) { ImGui::TextUnformatted("Terminal"); }

}  // namespace tarn
