// FIXME(toolbar step): buttons come with the toolbar step.
#include "main/toolbar_view.h"

#include <imgui.h>

namespace tarn {

void toolbar_panel(AppState&, FrameInput&) { ImGui::TextUnformatted("Tarn"); }

}  // namespace tarn
