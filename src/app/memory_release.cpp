#include "app/memory_release.h"

namespace tarn {

// A refusal leaves both marks alone, so small work adds up: 0.06 and then 0.06 CPU seconds pass
// the 0.1 limit.
bool memory_release_due(MemoryRelease& r, double now, double cpu) {
  if (r.last_cpu) {
    if (now - r.last_time < MEMORY_RELEASE_GAP_SECONDS) return false;
    if (cpu - *r.last_cpu < MEMORY_RELEASE_WORK_SECONDS) return false;
  }
  r.last_cpu = cpu;
  r.last_time = now;
  return true;
}

}  // namespace tarn
