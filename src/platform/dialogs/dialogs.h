// Native file dialogs. On Linux they are zenity child processes (argument vector, through the
// process runner); when zenity is missing the call fails with a clear text. All calls block the
// frame, as the native dialogs do. A cancelled dialog is an empty result, not an error; a
// failed one is an error text in our own words, never the dialog program's own output.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace tarn {

// Choose one or more existing files, starting in `start_dir` when given.
Result<std::vector<std::filesystem::path>> pick_files(const std::optional<std::filesystem::path>& start_dir);
// Choose where to save, proposing `default_name` in `start_dir`.
Result<std::optional<std::filesystem::path>> pick_save_path(const std::string& default_name,
                                                             const std::optional<std::filesystem::path>& start_dir);
// Choose a folder.
Result<std::optional<std::filesystem::path>> pick_folder();

}  // namespace tarn
