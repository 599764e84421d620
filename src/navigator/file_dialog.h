// The pending file-operation dialog and the one-shot action a dialog posts.
#pragma once
#include <filesystem>
#include <functional>
#include <variant>

namespace tarn {

struct AppState;

struct FileDialogNewFile { std::filesystem::path folder; };
struct FileDialogNewFolder { std::filesystem::path folder; };
struct FileDialogRename { std::filesystem::path path; };
struct FileDialogDelete { std::filesystem::path path; };
using FileDialog = std::variant<FileDialogNewFile, FileDialogNewFolder, FileDialogRename, FileDialogDelete>;

// Posted by a dialog's button row; the frame runs it once right after the dialog is drawn.
using DeferredAction = std::function<void(AppState&)>;

}  // namespace tarn
