// FIXME(status bar step): items come with the status bar step.
#include "main/status_bar_view.h"

#include <imgui.h>

#include "ui/glyphs/glyphs.h"

namespace tarn {

void status_bar(AppState& app, FrameInput&) { ImGui::TextUnformatted(display(app.status_message).c_str()); }

}  // namespace tarn
