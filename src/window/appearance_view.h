// Keeping the GUI style in step with the settings' theme and font size (ui/appearance.h).
#pragma once

namespace tarn {

struct AppState;

// Applies the settings' theme and font size when they differ from what was applied last.
// The hosts call it before each frame, so a change shows from the next frame and the first
// frame already has the saved look.
void sync_appearance(AppState& app);

}  // namespace tarn
