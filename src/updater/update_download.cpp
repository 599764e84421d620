/*
 * Takes an update from its address to an unpacked, checked bundle, and lets that work be stopped
 * from outside. The blocking part runs in a job that shares a DownloadControl with the manager:
 * the stop flag goes in, while the started and finished flags and the folder path come out.
 * Messages travel on a channel made for each download, so replacing the receiver cuts off a
 * cancelled job without disturbing the next one.
 */
#include "updater/update_download.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/files.h"
#include "core/process.h"
#include "core/utf8.h"
#include "platform/bundle/bundle.h"
#include "platform/paths/paths.h"
#include "updater/sha256_file.h"
#include "updater/update_address.h"
#include "updater/update_folders.h"
#include "updater/update_job.h"
#include "updater/zip_entries.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Removes the download's folder unless the download succeeded.
struct FolderGuard {
  fs::path folder;
  bool keep = false;
  // Runs on every return of download_update; the error_code overload keeps a failed removal from
  // throwing out of a destructor.
  ~FolderGuard() {
    std::error_code ec;
    if (!keep && !folder.empty()) fs::remove_all(folder, ec);
  }
};

bool stopped(const DownloadRequest& request) { return request.control && request.control->stop->load(); }

}  // namespace

// A relative TMPDIR is ignored like an unset one, so the result is always an absolute path.
fs::path update_temp_root() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && tmp[0] == '/' ? fs::path(tmp) : fs::path("/tmp");
}

Status check_unpacked_update(const fs::path& unpack) {
  std::error_code ec;
  // symlink_status does not follow links, so a link named Tarn.app fails the folder test even when
  // it points at a folder.
  const fs::file_status bundle = fs::symlink_status(unpack / "Tarn.app", ec);
  if (ec || !fs::is_directory(bundle)) return make_error("Downloaded update archive was missing Tarn.app");
  for (auto it = fs::recursive_directory_iterator(unpack, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::file_status s = it->symlink_status(ec);
    if (ec) break;
    // Named by where it sits in the archive: fs::relative would follow a link to its target.
    const std::string entry = it->path().lexically_relative(unpack).string();
    if (fs::is_symlink(s)) return make_error("Update archive has a symbolic link: " + entry);
    if (!fs::is_directory(s) && !fs::is_regular_file(s)) return make_error("Update archive has a special file: " + entry);
  }
  // A failed step also ends the walk, so only `ec` tells a tree seen in full from one cut short.
  if (ec) return make_error("Extraction failed: " + ec.message());
  return Ok{};
}

// The order matters: the digest is compared before the archive is parsed, the entry list is
// checked before anything is unpacked, and the tree is checked again as it landed on disk. Each
// early return leaves the clean-up to the guard.
UpdateMessage download_update(const DownloadRequest& request) {
  if (!request.sha256) return UpdateError{"Update has no checksum"};
  if (Status ok = check_update_address(request.address); !ok) return UpdateError{ok.error()};

  std::string pattern = (request.temp_root / (std::string(UPDATE_FOLDER_PREFIX) + "XXXXXX")).string();
  // mkdtemp writes the chosen name over the X characters, so `pattern` holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr)
    return UpdateError{"Failed to create update directory: " + system_error_text(errno)};
  // Declared before `hold`, so on a failed return the hold is released first and the folder
  // removed after it.
  FolderGuard guard{pattern};
  // Held from now on, so that no Tarn cleaning up takes it for a left-over folder.
  auto hold = std::make_shared<const FolderHold>(guard.folder);
  // Publishes the path under the mutex for stop_update_download_for_exit, which may have to remove
  // the folder from another thread.
  if (request.control) {
    std::lock_guard lock(request.control->mutex);
    request.control->folder = guard.folder;
  }
  const UpdateError cancelled{"Download cancelled"};
  const fs::path archive = guard.folder / "update.zip";
  const fs::path unpack = guard.folder / "extracted";

  ProcessRequest curl;
  curl.argv = {"curl", "-L", "-s", "-o", archive.string()};
  for (auto& option : curl_protocol_options(request.address)) curl.argv.push_back(std::move(option));
  curl.argv.push_back(request.address);
  if (request.control) curl.cancel = request.control->stop;
  Result<ProcessOutput> fetched = run_process(curl);
  // Tested before the result, so a curl ended by the stop flag reports a cancellation and not a
  // failed download.
  if (stopped(request)) return cancelled;
  if (!fetched) return UpdateError{"Failed to start download: " + fetched.error()};
  if (!fetched->success()) return UpdateError{"Download failed: " + utf8_lossy(fetched->err)};

  Result<std::string> digest = sha256_file(archive);
  if (!digest || !digest_matches(*request.sha256, *digest)) return UpdateError{"Downloaded update failed verification"};

  Result<std::vector<ZipEntry>> entries = read_zip_entries(archive);
  if (!entries) return UpdateError{entries.error()};
  if (Status ok = check_update_entries(*entries); !ok) return UpdateError{ok.error()};

  if (stopped(request)) return cancelled;
  if (::mkdir(unpack.c_str(), 0700) != 0)
    return UpdateError{"Failed to create update directory: " + system_error_text(errno)};
  Result<ProcessOutput> unpacked = unpack_zip(archive, unpack);
  if (!unpacked) return UpdateError{std::string("Failed to run ") + unzip_program() + ": " + unpacked.error()};
  if (!unpacked->success()) return UpdateError{"Extraction failed: " + utf8_lossy(unpacked->err)};

  const fs::path new_app = unpack / "Tarn.app";
  if (Status ok = check_unpacked_update(unpack); !ok) return UpdateError{ok.error()};
  std::error_code ec;
  // The new bundle must contain a program with the running one's file name, as a regular file; an
  // empty name skips the test.
  if (!request.executable.empty() &&
      !fs::is_regular_file(fs::symlink_status(new_app / "Contents" / "MacOS" / request.executable, ec)))
    return UpdateError{"Downloaded update has no program Contents/MacOS/" + request.executable};
  if (stopped(request)) return cancelled;

  // Past the last check the folder has to outlive this call, because new_app points into it; the
  // hold moves into the result for the same reason.
  guard.keep = true;
  UpdateReady ready;
  ready.new_app = new_app;
  if (request.current) ready.current_app = request.current->bundle;
  ready.executable = request.executable;
  ready.hold = std::move(hold);
  return ready;
}

void start_update_download(UpdateManager& updater, UpdateInfo info) {
  cancel_update_download(updater);
  // Set after the cancel, which would otherwise leave the earlier offer as the status.
  updater.status = UpdateDownloading{};
  auto control = std::make_shared<DownloadControl>();
  auto [tx, rx] = make_channel<UpdateMessage>();
  updater.download = control;
  updater.download_receiver = std::move(rx);
  // Copied before the address and digest are moved out of `info`, so a cancel can put the complete
  // offer back.
  updater.download_offer = info;
  DownloadRequest request;
  request.address = std::move(info.macos_zip);
  request.sha256 = std::move(info.sha256);
  request.temp_root = update_temp_root();
  request.current = current_app_bundle();
  if (request.current) request.executable = request.current->executable;
  else if (auto exe = executable_path()) request.executable = exe->filename().string();
  request.control = control;
  // A large archive on a slow line may take long; the limit only ends a transfer that hangs
  // unattended (the user can cancel it sooner).
  run_update_job(updater, std::move(tx), std::chrono::minutes(30),
                 [request = std::move(request), control](const UpdateReport& report) {
                   // Set before `stop` is read, while the exit path sets `stop` before it reads
                   // `started`. At least one side therefore sees the other: the job skips the
                   // download, or the exit waits for it.
                   control->started.store(true);
                   if (!control->stop->load()) {
                     report(UpdateDownloading{});
                     report(download_update(request));
                   }
                   // By now download_update has returned and its guard has run, so a finished job
                   // has no clean-up left to do.
                   control->finished.store(true);
                 });
}

bool cancel_update_download(UpdateManager& updater) {
  if (!updater.download) return false;
  updater.download->stop->store(true);
  updater.download.reset();
  // Messages the job still sends go to the old channel and never reach the manager.
  updater.download_receiver = Receiver<UpdateMessage>();
  if (updater.download_offer) updater.status = UpdateAvailable{std::move(*updater.download_offer)};
  updater.download_offer.reset();
  return true;
}

// Leaves updater.status alone: applying the returned messages is up to the caller. Without a
// download the result is empty.
std::vector<UpdateMessage> take_download_messages(UpdateManager& updater) {
  std::vector<UpdateMessage> out;
  if (!updater.download) return out;
  UpdateMessage m;
  while (updater.download_receiver.try_recv(m) == RecvStatus::Value) {
    const bool outcome = std::holds_alternative<UpdateReady>(m) || std::holds_alternative<UpdateError>(m);
    out.push_back(std::move(m));
    // After an outcome the offer is dropped too, so a later cancel finds no download and returns
    // false.
    if (outcome) {
      updater.download.reset();
      updater.download_receiver = Receiver<UpdateMessage>();
      updater.download_offer.reset();
      break;
    }
  }
  return out;
}

void stop_update_download_for_exit(UpdateManager& updater, std::chrono::milliseconds wait) {
  // Keeps the control alive, since the cancel below clears the manager's pointer to it.
  std::shared_ptr<DownloadControl> control = updater.download;
  if (!control) return;
  cancel_update_download(updater);
  // The job's curl is killed within a poll interval; its folder goes with the job. A job still
  // in the queue has nothing to end.
  const auto until = std::chrono::steady_clock::now() + wait;
  while (control->started.load() && !control->finished.load() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (control->finished.load()) return;
  // The wait ran out or the job never started. The job writes the path under the same mutex; it is
  // still empty if no folder was made.
  std::lock_guard lock(control->mutex);
  std::error_code ec;
  if (!control->folder.empty()) fs::remove_all(control->folder, ec);
}

}  // namespace tarn
