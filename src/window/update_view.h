// The update banners and the update rows of the settings and About windows, drawn from a copy
// of the update state. Presses act in the frame they happen in, after the row is drawn.
#pragma once
#include "window/app_state.h"
#include "window/update_rows.h"

namespace tarn {

// The banner contents (the frame chooses the banner by the state and draws its panel).
void update_available_banner(AppState& app);
void update_downloading_banner(AppState& app);
void update_ready_banner(AppState& app);
// The settings window's row under "Updates", and the About window's compact row.
void updates_settings_section(AppState& app);
void update_status_row(AppState& app);
// The one row both are drawn with.
void update_row(AppState& app, UpdateRowForm form);

}  // namespace tarn
