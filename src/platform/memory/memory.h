// Handing memory the allocator holds but no longer uses back to the system, and the CPU time
// that tells the run loop when it is worth it (app/memory_release.h). Work leaves freed holes
// inside the heap (fonts, highlighting, the GL driver's set-up, a large file's reading) that the
// allocator keeps mapped; at rest they are only weight. Any thread.
// Linux (glibc): malloc_trim. macOS: the default zone's pressure relief.
#pragma once

namespace tarn {

void release_free_memory();
// User + system CPU seconds used by every thread of the process so far.
double process_cpu_seconds();

}  // namespace tarn
