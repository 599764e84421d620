// When the run loop hands freed memory back to the system (platform/memory/memory.h). Only at a rest
// (the loop is about to wait): the first one after the start, then any rest after the process
// has done a good deal of work since the last release (opening or highlighting a large file, a
// search), at most once a second. A rest with nothing done in between releases nothing: the
// caret's blink never pays for a walk through the heap. No GL, no ImGui here.
#pragma once
#include <optional>

namespace tarn {

// CPU the process may use between two releases before the next rest releases again.
inline constexpr double MEMORY_RELEASE_WORK_SECONDS = 0.1;
// The shortest time between two releases.
inline constexpr double MEMORY_RELEASE_GAP_SECONDS = 1.0;

struct MemoryRelease {
  std::optional<double> last_cpu;  // the process's CPU seconds at the last release
  double last_time = 0;            // when it was (any monotonic clock, in seconds)
};

// At a rest after the start: whether to release now, given the time and the CPU seconds the
// process has used so far. Records the release when it says yes.
bool memory_release_due(MemoryRelease& release, double now, double cpu);

}  // namespace tarn
