// How save_file_atomic writes: through an unnamed temporary file where the file system allows
// (O_TMPFILE, then linked in and renamed over the target), so a process killed mid-save leaves
// nothing unless the kill falls between the link and the rename; else through a named, locked
// temporary. Temporaries of ours that no running save holds (".{name}.tarn-XXXXXXXX.tmp"
// beside the file) are removed at the next save of that file and when the editor opens it.
#pragma once
#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace tarn {

enum class SaveTemp {
  Unnamed,  // an unnamed file when the file system has them, else a named one
  Named,    // always a named temporary (the fallback; tests force it)
};

// save_file_atomic with the way of making the temporary chosen.
Status save_file_atomic_via(const std::filesystem::path& path, std::string_view bytes, SaveTemp kind);

// The steps of a save that can fail on a full or read-only disk.
enum class SaveStep {
  Create,  // making the temporary
  Write,   // writing its bytes (a failure comes after half of them, as a disk filling up)
  Sync,    // fsync
  Link,    // naming an unnamed temporary
  Rename,  // putting it in place of the target
};

// For tests: a function consulted before each step of every save; a non-zero errno value fails
// the step with it as if the system had, zero lets it run. Null (the default) removes it.
using SaveFault = int (*)(SaveStep step, SaveTemp way);
void set_save_fault(SaveFault fault);

// Removes the temporaries of ours beside `target` that no running save holds; best effort.
void remove_stale_temporaries(const std::filesystem::path& target);

}  // namespace tarn
