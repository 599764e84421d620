// The update banners and the update rows of the settings and About windows.
#pragma once
#include "main/app_state.h"

namespace tarn {

void update_available_banner(AppState& app);
void update_downloading_banner();
void update_ready_banner(AppState& app);
void updates_settings_section(AppState& app);
void update_status_row(AppState& app);

}  // namespace tarn
