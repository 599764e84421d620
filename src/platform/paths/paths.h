// Where Tarn keeps its settings, and where the running program lives.
// Where Tarn keeps its settings: macOS "~/Library/Application Support/tarn"; Linux
// "$XDG_CONFIG_HOME/tarn", else "~/.config/tarn". None when the home folder is unknown.
#pragma once
#include <filesystem>
#include <optional>

namespace tarn {

std::optional<std::filesystem::path> settings_folder();

// The running program's own file, resolved (for resources shipped beside it). None when the
// system cannot tell.
std::optional<std::filesystem::path> executable_path();

}  // namespace tarn
