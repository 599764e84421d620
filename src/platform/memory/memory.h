// Handing memory the allocator holds but no longer uses back to the system, and the CPU time
// that tells the run loop when it is worth it (app/memory_release.h). Work leaves freed holes
// inside the heap (fonts, highlighting, the GL driver's set-up, a large file's reading) that the
// allocator keeps mapped; at rest they are only weight. Any thread.
// Linux (glibc): malloc_trim. macOS: the default zone's pressure relief.
//
// Large buffers (a decoded picture of hundreds of MiB) cost a page fault per 4 KiB page when they
// are first written; backed by large pages they cost a few hundred. Linux: transparent huge
// pages, asked for by madvise and, for a helper process's own allocator, by glibc's tunable.
// macOS: the system picks its page sizes itself; nothing to ask.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

void release_free_memory();
// Asks for large pages behind `bytes` at `data`, allocated and not yet written.
void prefer_large_pages(void* data, size_t bytes);
// Environment that makes a child process's allocator ask for large pages for its large
// buffers (empty where there is nothing to ask).
std::vector<std::pair<std::string, std::string>> large_pages_environment();
// User + system CPU seconds used by every thread of the process so far.
double process_cpu_seconds();

}  // namespace tarn
