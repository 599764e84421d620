// Language detection and the list of language names the picker offers.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

std::string detect_language(const std::optional<std::filesystem::path>& path, std::string_view text);
const std::vector<std::string>& language_names();

}  // namespace tarn
