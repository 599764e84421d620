// Where updates come from, and which addresses the updater follows at all: HTTPS only, plain
// HTTP only to this machine (the loopback addresses tests serve from). No ImGui here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tarn {

// The environment variable that replaces the manifest address (tests point it at a local
// server); the product's own address is a build setting.
inline constexpr const char* UPDATE_ADDRESS_VARIABLE = "TARN_UPDATE_MANIFEST_URL";

// The address of the version manifest: the variable when set and not empty, else the build's.
std::string update_manifest_address();
// The host of the product's own address, for "Checking {} for updates…".
std::string update_host();

// Ok for an address the updater may fetch; else "Update address is invalid" (empty, or
// starting with "-" where curl would read an option) or "Update address is not HTTPS: {}".
Status check_update_address(std::string_view address);

// The curl options that keep a transfer, redirects included, on HTTPS; for a loopback
// http:// address the first request may be plain HTTP, its redirects still HTTPS only.
std::vector<std::string> curl_protocol_options(std::string_view address);

}  // namespace tarn
