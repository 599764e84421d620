// Opening a path as a document, and the open-file dialog.
#pragma once
#include <filesystem>

namespace tarn {

struct AppState;

inline constexpr uint64_t TEXT_FILE_LIMIT = 20ull * 1024 * 1024;     // 20 MiB
inline constexpr uint64_t VIEWER_FILE_LIMIT = 512ull * 1024 * 1024;  // 512 MiB

// Opens the path (or activates its open document); failures go to the status line.
void open_path(AppState& app, const std::filesystem::path& path);
// Shows the native open dialog and opens each chosen file.
void open_file_dialog(AppState& app);

}  // namespace tarn
