/*
 * Clears leftover download folders out of the temporary root. A scan filters entries by name, then
 * type and owner, then age, then use, and deletes what is left. The short overload feeds it the
 * temporary root, the paths in use and the clock, and the cleanup job runs that overload and drops
 * its list.
 */
#include "updater/update_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/processes/processes.h"
#include "updater/update_download.h"
#include "updater/update_job.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// The character after the prefix must be a slash, so "/t/ab" does not count as inside "/t/a".
bool inside_or_same(const std::string& path, const std::string& folder) {
  return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

bool is_update_folder_name(std::string_view name) {
  // The exact length, 12 + 6 = 18, also keeps the iterator offset below within the name.
  if (!name.starts_with(UPDATE_FOLDER_PREFIX) || name.size() != UPDATE_FOLDER_PREFIX.size() + 6) return false;
  return std::all_of(name.begin() + static_cast<long>(UPDATE_FOLDER_PREFIX.size()), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// A link or a missing folder fails to open and leaves fd_ negative, so held() must be asked.
FolderHold::FolderHold(const fs::path& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}

FolderHold::~FolderHold() {
  if (fd_ >= 0) ::close(fd_);
}

std::vector<fs::path> remove_unused_update_folders(const fs::path& temp_root, const std::vector<fs::path>& in_use,
                                                   std::chrono::system_clock::time_point now, std::chrono::seconds settle) {
  std::vector<fs::path> removed;
  std::error_code ec;
  // An unreadable root gives an empty result; an error midway ends the walk and keeps what was
  // removed so far.
  for (fs::directory_iterator it(temp_root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path folder = it->path();
    if (!is_update_folder_name(folder.filename().native())) continue;
    struct stat st {};
    // Only a real folder of this user's: a link or someone else's folder of that name is not ours.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    const auto changed = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    // With the default 60 seconds, an age of 59 keeps the folder and 60 does not. A time ahead of
    // `now` gives a negative age, which keeps it too.
    if (now - changed < settle) continue;
    const std::string name = folder.native();
    if (std::any_of(in_use.begin(), in_use.end(), [&](const fs::path& p) { return inside_or_same(p.native(), name); }))
      continue;
    std::error_code removing;
    fs::remove_all(folder, removing);
    // A failed removal may have deleted part of the contents, but the folder is not listed.
    if (!removing) removed.push_back(folder);
  }
  return removed;
}

std::vector<fs::path> remove_unused_update_folders() {
  return remove_unused_update_folders(update_temp_root(), paths_in_use(), std::chrono::system_clock::now());
}

void start_update_folder_cleanup(UpdateManager& updater) {
  // The job ignores its report, so a finished cleanup sends no message.
  run_update_job(updater, updater.sender, std::chrono::minutes(5),
                 [](const UpdateReport&) { (void)remove_unused_update_folders(); });
}

}  // namespace tarn
