#include "updater/update_download.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "core/files.h"
#include "core/process.h"
#include "core/utf8.h"
#include "platform/bundle/bundle.h"
#include "platform/paths/paths.h"
#include "updater/sha256_file.h"
#include "updater/update_address.h"
#include "updater/update_job.h"
#include "updater/zip_entries.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Removes the download's folder unless the download succeeded.
struct FolderGuard {
  fs::path folder;
  bool keep = false;
  ~FolderGuard() {
    std::error_code ec;
    if (!keep && !folder.empty()) fs::remove_all(folder, ec);
  }
};

// The unpacked tree holds only folders and regular files, "Tarn.app" a real folder at its top.
Status check_unpacked(const fs::path& unpack, const fs::path& new_app) {
  std::error_code ec;
  const fs::file_status bundle = fs::symlink_status(new_app, ec);
  if (ec || !fs::is_directory(bundle)) return make_error("Downloaded update archive was missing Tarn.app");
  for (auto it = fs::recursive_directory_iterator(unpack, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::file_status s = it->symlink_status(ec);
    if (ec) break;
    const std::string rel = fs::relative(it->path(), unpack, ec).string();
    if (fs::is_symlink(s)) return make_error("Update archive has a symbolic link: " + rel);
    if (!fs::is_directory(s) && !fs::is_regular_file(s)) return make_error("Update archive has a special file: " + rel);
  }
  if (ec) return make_error("Extraction failed: " + ec.message());
  return Ok{};
}

}  // namespace

fs::path update_temp_root() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && tmp[0] == '/' ? fs::path(tmp) : fs::path("/tmp");
}

UpdateMessage download_update(const DownloadRequest& request) {
  if (!request.sha256) return UpdateError{"Update has no checksum"};
  if (Status ok = check_update_address(request.address); !ok) return UpdateError{ok.error()};

  std::string pattern = (request.temp_root / "tarn-update-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    return UpdateError{"Failed to create update directory: " + system_error_text(errno)};
  FolderGuard guard{pattern};
  const fs::path archive = guard.folder / "update.zip";
  const fs::path unpack = guard.folder / "extracted";

  ProcessRequest curl;
  curl.argv = {"curl", "-L", "-s", "-o", archive.string()};
  for (auto& option : curl_protocol_options(request.address)) curl.argv.push_back(std::move(option));
  curl.argv.push_back(request.address);
  Result<ProcessOutput> fetched = run_process(curl);
  if (!fetched) return UpdateError{"Failed to start download: " + fetched.error()};
  if (!fetched->success()) return UpdateError{"Download failed: " + utf8_lossy(fetched->err)};

  Result<std::string> digest = sha256_file(archive);
  if (!digest || !digest_matches(*request.sha256, *digest)) return UpdateError{"Downloaded update failed verification"};

  Result<std::vector<ZipEntry>> entries = read_zip_entries(archive);
  if (!entries) return UpdateError{entries.error()};
  if (Status ok = check_update_entries(*entries); !ok) return UpdateError{ok.error()};

  if (::mkdir(unpack.c_str(), 0700) != 0)
    return UpdateError{"Failed to create update directory: " + system_error_text(errno)};
  Result<ProcessOutput> unpacked = unpack_zip(archive, unpack);
  if (!unpacked) return UpdateError{std::string("Failed to run ") + unzip_program() + ": " + unpacked.error()};
  if (!unpacked->success()) return UpdateError{"Extraction failed: " + utf8_lossy(unpacked->err)};

  const fs::path new_app = unpack / "Tarn.app";
  if (Status ok = check_unpacked(unpack, new_app); !ok) return UpdateError{ok.error()};
  std::error_code ec;
  if (!request.executable.empty() &&
      !fs::is_regular_file(fs::symlink_status(new_app / "Contents" / "MacOS" / request.executable, ec)))
    return UpdateError{"Downloaded update has no program Contents/MacOS/" + request.executable};

  guard.keep = true;
  UpdateReady ready;
  ready.new_app = new_app;
  if (request.current) ready.current_app = request.current->bundle;
  ready.executable = request.executable;
  return ready;
}

void start_update_download(UpdateManager& updater, UpdateInfo info) {
  updater.status = UpdateDownloading{};
  DownloadRequest request;
  request.address = std::move(info.macos_zip);
  request.sha256 = std::move(info.sha256);
  request.temp_root = update_temp_root();
  request.current = current_app_bundle();
  if (request.current) request.executable = request.current->executable;
  else if (auto exe = executable_path()) request.executable = exe->filename().string();
  // A large archive on a slow line may take long; the limit only ends a transfer that hangs.
  run_update_job(updater, std::chrono::minutes(30), [request = std::move(request)](const UpdateReport& report) {
    report(UpdateDownloading{});
    report(download_update(request));
  });
}

}  // namespace tarn
