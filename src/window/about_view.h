// The About window's content and the link grid it shares with the settings window.
#pragma once
#include <optional>
#include <string>

#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

// The content; "Close" or an Escape press in `input` clears app.windows.about_open. A clicked link
// opens in the browser after the content is drawn.
void about_window(AppState& app, FrameInput& input);

// The five link rows as a grid of two columns (12 points between columns, 6 between rows)
// with ImGui id `grid_id`. Returns the address of a clicked link; the caller opens it.
std::optional<std::string> about_links(const char* grid_id);

// The compact update row, drawn from a copy of the update state and acted on after it is drawn.
void update_status_row(AppState& app);

// Opens a clicked address in the browser; failures are not reported.
void open_link(const std::optional<std::string>& url);

}  // namespace tarn
