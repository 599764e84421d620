// The code editor in the window: one draw of a document's editor into the current
// region, with the window's follow-ups (focus, the active document, a fold click, the cursor
// info the status bar reads).
#pragma once
#include <cstddef>

#include "ui/input/input.h"
#include "window/app_state.h"

namespace tarn {

void code_editor(AppState& app, DocumentId document, FrameInput& input);

}  // namespace tarn
