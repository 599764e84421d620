/*
 * Sums the process's user and system time from getrusage.
 */
#include "platform/memory/memory.h"

#include <sys/resource.h>

namespace tarn {

double process_cpu_seconds() {
  rusage u{};
  // Failure gives 0, so a later reading can be lower than an earlier one.
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

}  // namespace tarn
