// The update banners and the update rows of the settings and About windows, drawn from a copy
// of the update state. Presses act in the frame they happen in, after the row is drawn.
#pragma once
#include "window/app_state.h"

namespace tarn {

// The banner contents (the frame chooses the banner by the state and draws its panel).
void update_available_banner(AppState& app);
void update_downloading_banner();
void update_ready_banner(AppState& app);
// The settings window's row under "Updates", and the About window's compact row.
void updates_settings_section(AppState& app);
void update_status_row(AppState& app);

// What the download and install buttons do until this build can install updates: the state
// becomes an error saying so (nothing is downloaded, saved or ended).
inline constexpr const char* UPDATE_INSTALL_UNAVAILABLE = "Updates cannot be installed by this build yet";

}  // namespace tarn
