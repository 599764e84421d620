// Where Tarn keeps its settings: macOS "~/Library/Application Support/tarn"; Linux
// "$XDG_CONFIG_HOME/tarn", else "~/.config/tarn". None when the home folder is unknown.
#pragma once
#include <filesystem>
#include <optional>

namespace tarn {

std::optional<std::filesystem::path> settings_folder();

}  // namespace tarn
