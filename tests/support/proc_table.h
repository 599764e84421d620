// What /proc says about other processes: the children of a process (with their state and
// command name) and the names of a process's threads. Linux only, like the tests that use it.
#pragma once
#include <dirent.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tarn::test {

struct ProcEntry {
  pid_t pid = 0;
  pid_t ppid = 0;
  char state = 0;    // 'R', 'S', 'Z' (ended, not yet waited for)...
  std::string comm;  // the command name the kernel keeps (15 bytes at most)
};

// The entry of one process or thread from its stat file; none when it is gone.
inline std::optional<ProcEntry> read_proc_stat(const std::string& stat_path, pid_t pid) {
  std::ifstream f(stat_path);
  std::string line;
  if (!std::getline(f, line)) return std::nullopt;
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  ProcEntry e;
  e.pid = pid;
  e.comm = line.substr(open + 1, close - open - 1);
  if (std::sscanf(line.c_str() + close + 1, " %c %d", &e.state, &e.ppid) != 2) return std::nullopt;
  return e;
}

// Every process whose parent is `parent`, zombies included.
inline std::vector<ProcEntry> children_of(pid_t parent) {
  std::vector<ProcEntry> out;
  DIR* d = ::opendir("/proc");
  while (dirent* e = d ? ::readdir(d) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    auto entry = read_proc_stat(std::string("/proc/") + e->d_name + "/stat", pid);
    if (entry && entry->ppid == parent) out.push_back(*entry);
  }
  if (d) ::closedir(d);
  return out;
}

// The names of the threads of `pid` (the main thread's is the program's name).
inline std::vector<std::string> thread_names(pid_t pid) {
  std::vector<std::string> out;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = ::opendir(tasks.c_str());
  while (dirent* e = d ? ::readdir(d) : nullptr) {
    const pid_t tid = static_cast<pid_t>(std::atoi(e->d_name));
    if (tid <= 0) continue;
    if (auto entry = read_proc_stat(tasks + "/" + e->d_name + "/stat", tid)) out.push_back(entry->comm);
  }
  if (d) ::closedir(d);
  return out;
}

}  // namespace tarn::test
