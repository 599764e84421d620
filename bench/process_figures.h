// What a benchmark driver measures of its own process: CPU time and peak resident memory.
#pragma once
#include <sys/resource.h>
#include <time.h>

namespace tarn::bench {

// The CPU this process has used so far, every thread, in milliseconds.
inline double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The process's peak resident memory so far.
inline double peak_rss_mib() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

}  // namespace tarn::bench
