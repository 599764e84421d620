// Construction of the one AppState: settings, update channel, palette, and what to show
// (the command-line path, or the saved project and files). Never fails; at least one document.
#pragma once
#include <filesystem>
#include <optional>

#include "window/app_state.h"

namespace tarn {

void create_app(AppState& app, GuiContextRef repaint_handle, const SessionState& session,
                const std::optional<std::filesystem::path>& cli_path);

// What construction leaves until the first frame is on screen, because that frame does not
// need it: the languages (and so the highlighting) of the files it opened. The hosts call it
// before every frame after the first; it costs nothing once done.
void finish_start(AppState& app);

}  // namespace tarn
