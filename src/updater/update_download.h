// The update download: fetch the archive the manifest names, verify its SHA-256 digest, check
// its entries, unpack it and find the new bundle. Each download works in a private folder of
// its own (mkdtemp, mode 0700, named as update_folders.h says), so two downloads never share
// files and nobody else can swap them; the folder is held open while it is needed. A download
// can be cancelled: its curl is killed and its folder removed. No ImGui here.
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "updater/app_bundle.h"
#include "updater/update_state.h"

namespace tarn {

struct DownloadRequest {
  std::string address;                 // the manifest's macos_zip
  std::optional<std::string> sha256;   // the manifest's digest
  std::filesystem::path temp_root;     // where the private folder is made
  std::optional<AppBundle> current;    // the running bundle
  std::string executable;              // the running program's file name
  std::shared_ptr<DownloadControl> control;  // none: it cannot be stopped
};

// Runs the whole download (blocking) and says how it ended: Ready (holding its folder), or an
// Error with one of "Update has no checksum", the address refusals (update_address.h), "Failed
// to create update directory: {}", "Failed to start download: {}", "Download failed: {}",
// "Download cancelled", "Downloaded update failed verification", "Extraction failed: {}" (the
// archive unreadable, or the unpacking program's words), the entry refusals (zip_entries.h),
// "Failed to run {}: {}", "Downloaded update has no program Contents/MacOS/{}". A failed or
// stopped download removes its folder.
UpdateMessage download_update(const DownloadRequest& request);

// Ok when the unpacked tree holds only folders and regular files and "Tarn.app" is a real
// folder at its top; else "Downloaded update archive was missing Tarn.app", "Update archive
// has a symbolic link: {}" or "Update archive has a special file: {}", naming the entry by its
// path in the archive (never where a link points).
Status check_unpacked_update(const std::filesystem::path& unpack);

// The folder private download folders are made in: $TMPDIR, else /tmp.
std::filesystem::path update_temp_root();

// Sets Downloading and runs download_update off the main thread for the running program; it
// reports Downloading, then one outcome, on a channel of its own that drain_download_messages
// reads. A download already under way is cancelled first. Returns at once.
void start_update_download(UpdateManager& updater, UpdateInfo info);

// Stops the download under way: its curl is killed and its folder removed by its job, nothing
// it says afterwards arrives, and the state offers the same update again. False when none runs.
bool cancel_update_download(UpdateManager& updater);

// The download's messages that arrived, oldest first; after its outcome (Ready or Error) the
// download is over and the manager forgets it.
std::vector<UpdateMessage> take_download_messages(UpdateManager& updater);

// Before the process ends: a download under way is stopped and waited for up to `wait` while
// its job removes its folder; past that, the folder is removed here.
void stop_update_download_for_exit(UpdateManager& updater,
                                   std::chrono::milliseconds wait = std::chrono::milliseconds(5000));

}  // namespace tarn
