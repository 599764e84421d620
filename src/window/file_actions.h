// What the file tree's dialogs and context menu do to the program: the four deferred actions
// (create a file, create a folder, rename, delete) and their effects on the open documents,
// and the button rows' decisions, kept apart from the drawing so tests run them without a
// frame. Nothing here reports: a failed operation changes nothing further. No ImGui here.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "navigator/file_dialog.h"
#include "navigator/tree_rows.h"

namespace tarn {

struct AppState;

// The actions a dialog posts; each runs once on the AppState after the dialog is drawn.
DeferredAction create_file_action(std::filesystem::path path);
DeferredAction create_folder_action(std::filesystem::path path);
DeferredAction rename_path_action(std::filesystem::path from, std::filesystem::path to);
DeferredAction delete_path_action(std::filesystem::path path);

// The same, run at once.
void create_file_now(AppState& app, const std::filesystem::path& path);
void create_folder_now(AppState& app, const std::filesystem::path& path);
void rename_path_now(AppState& app, const std::filesystem::path& from, const std::filesystem::path& to);
void delete_path_now(AppState& app, const std::filesystem::path& path);

// What the dialog's confirming button (or Enter, except in Delete) posts for the typed name:
// none when the trimmed name is empty (or a rename has no parent folder). The dialog closes
// either way.
std::optional<DeferredAction> confirm_file_dialog(const FileDialog& dialog, const std::string& typed_name);

// Carries out a menu item after the tree was drawn: opens a dialog (replacing any), asks the
// file manager to show the entry, or puts the path on the clipboard.
void carry_out_tree_menu(AppState& app, const TreeMenuRequest& request);

}  // namespace tarn
