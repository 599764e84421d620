// Linux: /proc/<pid>/{cwd,root,exe} and /proc/<pid>/fd/* of every process we may read.
#include "platform/processes/processes.h"

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace tarn {
namespace {

void add_link(const std::string& link, std::vector<std::filesystem::path>& out) {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
  // A failed read gives -1 and is dropped. Pipes and sockets read as text such as "pipe:[4021]",
  // so only targets that start with a slash are kept as paths.
  if (n > 0 && buf[0] == '/') out.emplace_back(std::string(buf, static_cast<size_t>(n)));
}

bool all_digits(const char* s) {
  // Without this test an empty name would skip the loop and pass as a number.
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

}  // namespace

std::vector<std::filesystem::path> paths_in_use() {
  std::vector<std::filesystem::path> out;
  DIR* proc = ::opendir("/proc");
  if (!proc) return out;
  while (dirent* p = ::readdir(proc)) {
    // Processes are the numeric entries; "self" or "meminfo" is skipped.
    if (!all_digits(p->d_name)) continue;
    const std::string base = std::string("/proc/") + p->d_name;
    for (const char* link : {"/cwd", "/root", "/exe"}) add_link(base + link, out);
    DIR* fds = ::opendir((base + "/fd").c_str());
    if (!fds) continue;  // another user's process, or one that just ended
    // The digit test also leaves out "." and "..".
    while (dirent* f = ::readdir(fds))
      if (all_digits(f->d_name)) add_link(base + "/fd/" + f->d_name, out);
    ::closedir(fds);
  }
  ::closedir(proc);
  return out;
}

}  // namespace tarn
