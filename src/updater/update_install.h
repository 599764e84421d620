// Installing a downloaded update: the new bundle is staged beside the running one and swapped
// in by renames (rolled back when one fails), then started. All of it happens while Tarn still
// runs, so every failure comes back as a text and the old bundle stays in place; only after
// success does the caller end the process. No ImGui here.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "core/result.h"
#include "updater/update_state.h"

namespace tarn {

// The rename used for the swap (a seam for tests that make one step fail).
using RenameStep = std::function<Status(const std::filesystem::path& from, const std::filesystem::path& to)>;
Status rename_path(const std::filesystem::path& from, const std::filesystem::path& to);

// Puts `new_app` in place of `current` (compared by canonical paths: the same folder, or one
// inside the other, is refused). The folder holding `current` must be writable; the new
// bundle is moved (or copied) into a private folder beside it, `current` is renamed into that
// folder and the new bundle renamed to its place; when that last rename fails the old bundle
// is renamed back. The old bundle is then removed. Errors: "Cannot replace {}: {}".
Status replace_bundle(const std::filesystem::path& new_app, const std::filesystem::path& current,
                      const RenameStep& rename = rename_path);

// Installs what a Ready state holds and starts the new program: with a running bundle, the
// swap above and then the bundle at its old place; without one, the new bundle where it was
// unpacked. After a swap the download's private folder is removed. Ok means the new program
// was started and the caller should end the process.
// "No update ready to install" in any other state.
Status install_update(const UpdateManager& updater);

}  // namespace tarn
