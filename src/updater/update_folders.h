// Our download folders in the temporary folder: "tarn-update-" and six letters or digits (as
// mkdtemp makes them), real folders owned by this user. A download holds its folder open for
// as long as it needs it (FolderHold), so any Tarn that cleans up sees a process using it and
// leaves it alone; a folder nobody uses is left over (a quit, a failed install, an update never
// installed) and is removed. No ImGui here.
#pragma once
#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tarn {

struct UpdateManager;

inline constexpr std::string_view UPDATE_FOLDER_PREFIX = "tarn-update-";
// A folder this young may belong to a download that made it a moment ago and holds it next.
inline constexpr std::chrono::seconds UPDATE_FOLDER_SETTLE{60};

bool is_update_folder_name(std::string_view name);

// An open descriptor on a download folder, closed when the hold dies.
class FolderHold {
 public:
  explicit FolderHold(const std::filesystem::path& folder);
  ~FolderHold();
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Removes the folders of ours in `temp_root` that no path of `in_use` is or lies in and that
// changed last more than `settle` before `now`; gives the removed ones.
std::vector<std::filesystem::path> remove_unused_update_folders(const std::filesystem::path& temp_root,
                                                                const std::vector<std::filesystem::path>& in_use,
                                                                std::chrono::system_clock::time_point now,
                                                                std::chrono::seconds settle = UPDATE_FOLDER_SETTLE);
// The same in update_temp_root() against what the user's processes use now.
std::vector<std::filesystem::path> remove_unused_update_folders();

// Runs remove_unused_update_folders off the main thread. Returns at once.
void start_update_folder_cleanup(UpdateManager& updater);

}  // namespace tarn
