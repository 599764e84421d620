// What the user's running processes hold open: their working folders, program files and open
// files. Used to tell a folder nobody uses from one a process still works in. Only the
// processes the system lets us look at count (our own user's; every one for root).
#pragma once
#include <filesystem>
#include <vector>

namespace tarn {

// Every path a visible process uses: its working folder, root folder, program file and the
// files, folders and sockets it has open. Paths of deleted files keep the system's " (deleted)"
// mark. Empty when the system cannot be asked.
std::vector<std::filesystem::path> paths_in_use();

}  // namespace tarn
