// The update banners and the update row of the settings and About windows, drawn from a copy
// of the update state. Each returns what its buttons asked for; the caller acts on it after
// the drawing.
#pragma once
#include "core/gui_handle.h"
#include "updater/update_rows.h"
#include "updater/update_state.h"

namespace tarn {

// The banner contents (the frame chooses the banner by the state and draws its panel).
UpdateRequest update_available_banner(const UpdateState& state);
UpdateRequest update_downloading_banner();
UpdateRequest update_ready_banner();
// The one row the settings window's "Updates" section and the About window are drawn with;
// its spinner asks `repaint` for the next frame.
UpdateRequest update_row(const UpdateState& state, UpdateRowForm form, const GuiContextRef& repaint);

}  // namespace tarn
