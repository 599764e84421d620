#include "updater/update_check.h"

#include <chrono>

#include "core/process.h"
#include "core/utf8.h"
#include "updater/update_address.h"
#include "updater/update_download.h"
#include "updater/update_folders.h"
#include "updater/update_job.h"
#include "updater/update_manifest.h"
#include "updater/version.h"

namespace tarn {

UpdateMessage manifest_outcome(std::string_view body, std::string_view current_version) {
  if (!is_valid_utf8(body)) return UpdateError{"Invalid response from update server"};
  Result<UpdateInfo> info = parse_update_manifest(body);
  if (!info) return UpdateError{"Failed to parse version manifest: " + info.error()};
  if (version_newer(parse_version(info->version), parse_version(current_version)))
    return UpdateAvailable{std::move(*info)};
  return UpdateUpToDate{};
}

UpdateMessage check_for_update(const std::string& address, std::string_view current_version) {
  if (Status ok = check_update_address(address); !ok) return UpdateError{ok.error()};
  ProcessRequest req;
  req.argv = {"curl", "-s", "-m", "6", "-H", "Accept: application/json"};
  for (auto& option : curl_protocol_options(address)) req.argv.push_back(std::move(option));
  req.argv.push_back(address);
  Result<ProcessOutput> out = run_process(req);
  if (!out) return UpdateError{"Failed to run update check: " + out.error()};
  if (!out->success()) return UpdateError{"Network error checking for updates: " + utf8_lossy(out->err)};
  return manifest_outcome(out->out, current_version);
}

void start_update_check(UpdateManager& updater) {
  // Whatever the state: a download under way stops (its curl killed, its folder removed) and a
  // downloaded bundle is let go, its folder removed with the other unused ones.
  const bool let_go = std::holds_alternative<UpdateReady>(updater.status) || updater.download != nullptr;
  cancel_update_download(updater);
  updater.status = UpdateChecking{};
  if (let_go) start_update_folder_cleanup(updater);
  // curl stops itself after 6 seconds; the job's own limit only guards against a stuck start.
  run_update_job(updater, updater.sender, std::chrono::seconds(30), [address = update_manifest_address()](const UpdateReport& report) {
    report(UpdateChecking{});
    report(check_for_update(address, TARN_VERSION));
  });
}

}  // namespace tarn
