// What the update banners and rows ask for, and carrying it out after they are drawn. Applying
// an update while documents are modified goes through the unsaved-changes prompt first.
// No ImGui here: tests call these with no frame.
#pragma once
#include <cstdint>

#include "window/app_state.h"

namespace tarn {

enum class UpdateRequest : uint8_t { None, Check, Download, CancelDownload, Install, Dismiss };

void act_on_update_request(AppState& app, UpdateRequest request);

// Install pressed: with modified documents the prompt asks first; else apply_update.
void request_update_install(AppState& app);
// Saves the session and installs; once the new program runs the process ends (true). A
// failure keeps Tarn running with the state Error holding the text (false).
bool apply_update(AppState& app);

}  // namespace tarn
