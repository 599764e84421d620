// The self-updater's manifest, thread messages, state and channel. No ImGui here.
#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "core/channel.h"
#include "core/gui_handle.h"

namespace tarn {

class TaskRunner;
class FolderHold;

inline constexpr const char* TARN_VERSION = "0.1.5";

// One version manifest, as the update server publishes it.
struct UpdateInfo {
  std::string version;
  std::string pub_date;
  std::string notes;
  std::string macos_dmg;  // read and carried, never used
  std::string macos_zip;  // the archive holding the new Tarn.app
  std::optional<std::string> sha256;
  friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

struct UpdateChecking {};
struct UpdateUpToDate {};
struct UpdateAvailable { UpdateInfo info; };
struct UpdateDownloading {};
// A new bundle unpacked and checked; `current_app` is the running bundle, when Tarn runs from
// one, and `executable` the program's file name in its Contents/MacOS.
struct UpdateReady {
  std::filesystem::path new_app;
  std::optional<std::filesystem::path> current_app;
  std::string executable;
  // Keeps the download's folder in use while the state holds it (update_folders.h).
  std::shared_ptr<const FolderHold> hold;
};
struct UpdateError { std::string text; };
using UpdateMessage = std::variant<UpdateChecking, UpdateUpToDate, UpdateAvailable, UpdateDownloading,
                                   UpdateReady, UpdateError>;

struct UpdateIdle {};
using UpdateState = std::variant<UpdateIdle, UpdateChecking, UpdateUpToDate, UpdateAvailable, UpdateDownloading,
                                 UpdateReady, UpdateError>;

// A running download, shared by its job and the manager.
struct DownloadControl {
  // Set to stop the download: its curl is killed and its folder removed.
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> started{false};   // the job runs (it may wait in the runner's queue first)
  std::atomic<bool> finished{false};  // the job has ended; its folder is gone unless it was Ready
  std::mutex mutex;
  std::filesystem::path folder;  // the job's private folder, once made (under `mutex`)
};

struct UpdateManager {
  UpdateState status = UpdateIdle{};
  Sender<UpdateMessage> sender;
  Receiver<UpdateMessage> receiver;
  // The download under way: its control, its messages on a channel of its own (closed when it
  // is cancelled, so nothing it still says arrives), and the offer it fetches.
  std::shared_ptr<DownloadControl> download;
  Receiver<UpdateMessage> download_receiver;
  std::optional<UpdateInfo> download_offer;
  // Woken after every message a job sends, so the loop applies it at once.
  GuiContextRef wake;
  // The program's task runner; none (tests without a loop): each job gets a thread of its own.
  std::shared_ptr<TaskRunner> runner;
  bool banner_dismissed = false;
};

UpdateManager make_update_manager();
inline UpdateState clone_update_state(const UpdateState& s) { return s; }

}  // namespace tarn
