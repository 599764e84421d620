// The update download: fetch the archive the manifest names, verify its SHA-256 digest, check
// its entries, unpack it and find the new bundle. Each download works in a private folder of
// its own (mkdtemp, mode 0700), so two downloads never share files and nobody else can swap
// them. No ImGui here.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "updater/app_bundle.h"
#include "updater/update_state.h"

namespace tarn {

struct DownloadRequest {
  std::string address;                 // the manifest's macos_zip
  std::optional<std::string> sha256;   // the manifest's digest
  std::filesystem::path temp_root;     // where the private folder is made
  std::optional<AppBundle> current;    // the running bundle
  std::string executable;              // the running program's file name
};

// Runs the whole download (blocking) and says how it ended: Ready, or an Error with one of
// "Update has no checksum", the address refusals (update_address.h), "Failed to create update
// directory: {}", "Failed to start download: {}", "Download failed: {}", "Downloaded update
// failed verification", the entry refusals (zip_entries.h), "Failed to run {}: {}",
// "Extraction failed: {}", "Downloaded update has no program Contents/MacOS/{}". A failed
// download removes its folder.
UpdateMessage download_update(const DownloadRequest& request);

// The folder private download folders are made in: $TMPDIR, else /tmp.
std::filesystem::path update_temp_root();

// Sets Downloading and runs download_update off the main thread for the running program; it
// reports Downloading, then one outcome. Returns at once.
void start_update_download(UpdateManager& updater, UpdateInfo info);

}  // namespace tarn
