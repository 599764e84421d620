// Construction of the one AppState: settings, update channel, palette, and what to show
// (the command-line path, or the saved project and files). Never fails; at least one document.
#pragma once
#include <filesystem>
#include <optional>

#include "window/app_state.h"

namespace tarn {

void create_app(AppState& app, GuiContextRef ctx, const SessionState& session,
                const std::optional<std::filesystem::path>& cli_path);

}  // namespace tarn
