// Hands a command's clipboard text to the system clipboard. Commands are logic and have no
// clipboard; they leave the text in AppState.ui.clipboard_request, and the frame calls this
// once per frame after running commands (ImGui forwards it to the window system).
#pragma once
#include "window/app_state.h"

namespace tarn {

// Puts the pending clipboard text, if any, on the clipboard and clears the request.
void flush_clipboard_request(AppState& app);

}  // namespace tarn
