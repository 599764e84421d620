// Not built yet: the drawer's terminal, log, errors and tasks views; it shows only a heading.
#include "window/drawer_view.h"

#include <imgui.h>

namespace tarn {

void drawer_body(AppState&, FrameInput&) { ImGui::TextUnformatted("Terminal"); }

}  // namespace tarn
