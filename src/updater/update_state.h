// The self-updater's manifest, thread messages, state and channel.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "core/channel.h"
#include "core/gui_handle.h"

namespace tarn {

inline constexpr const char* TARN_VERSION = "0.1.5";

struct UpdateInfo {
  std::string version;
  std::string pub_date;
  std::string notes;
  std::string download_arm64;
  std::string download_x64;
  std::optional<std::string> sha256;
};

struct UpdateChecking {};
struct UpdateUpToDate {};
struct UpdateAvailable { UpdateInfo info; };
struct UpdateDownloading {};
struct UpdateReady {
  std::filesystem::path new_app;
  std::optional<std::filesystem::path> current_app;
};
struct UpdateError { std::string text; };
using UpdateMessage = std::variant<UpdateChecking, UpdateUpToDate, UpdateAvailable, UpdateDownloading,
                                   UpdateReady, UpdateError>;

struct UpdateIdle {};
using UpdateState = std::variant<UpdateIdle, UpdateChecking, UpdateUpToDate, UpdateAvailable, UpdateDownloading,
                                 UpdateReady, UpdateError>;

struct UpdateManager {
  UpdateState status = UpdateIdle{};
  Sender<UpdateMessage> sender;
  Receiver<UpdateMessage> receiver;
  // Woken after every message the check sends, so the loop applies it at once.
  GuiContextRef wake;
  bool banner_dismissed = false;
};

UpdateManager make_update_manager();
inline UpdateState clone_update_state(const UpdateState& s) { return s; }

}  // namespace tarn
