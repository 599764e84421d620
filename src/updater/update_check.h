// The update check: fetch the version manifest with curl (6-second limit) and compare its
// version with the program's own. No ImGui here.
#pragma once
#include <string>
#include <string_view>

#include "updater/update_state.h"

namespace tarn {

// What a manifest body means against `current_version` (a pure function): Available,
// UpToDate, or an Error ("Invalid response from update server" for bytes that are not UTF-8,
// "Failed to parse version manifest: {}" with the reader's text).
UpdateMessage manifest_outcome(std::string_view body, std::string_view current_version);

// Fetches the manifest at `address` and judges it (blocks for up to the 6-second limit).
// Errors: the address refused (update_address.h), "Failed to run update check: {}" (curl
// cannot start), "Network error checking for updates: {}" (curl's error text, empty under -s),
// then those of manifest_outcome.
UpdateMessage check_for_update(const std::string& address, std::string_view current_version);

// Sets Checking, whatever the state was (a download under way is cancelled, a downloaded
// bundle let go), and runs the check off the main thread against update_manifest_address();
// it reports Checking, then one outcome. Returns at once.
void start_update_check(UpdateManager& updater);

}  // namespace tarn
