// macOS: libproc's list of process ids, each one's working folder and program file, and the
// paths of its open files (vnodes).
#include "platform/processes/processes.h"

#include <libproc.h>
#include <sys/proc_info.h>

#include <vector>

namespace tarn {

std::vector<std::filesystem::path> paths_in_use() {
  std::vector<std::filesystem::path> out;
  // With no buffer the call only reports how many bytes the list needs.
  const int bytes = proc_listpids(PROC_ALL_PIDS, 0, nullptr, 0);
  if (bytes <= 0) return out;
  // Processes can start between the two calls, so there is room for 16 more ids than the size
  // asked for.
  std::vector<pid_t> pids(static_cast<size_t>(bytes) / sizeof(pid_t) + 16);
  const int got = proc_listpids(PROC_ALL_PIDS, 0, pids.data(), static_cast<int>(pids.size() * sizeof(pid_t)));
  if (got <= 0) return out;
  // Cut to what was really filled in: 400 bytes returned with 4-byte ids leaves 100 entries.
  pids.resize(static_cast<size_t>(got) / sizeof(pid_t));
  for (pid_t pid : pids) {
    if (pid <= 0) continue;
    char path[PROC_PIDPATHINFO_MAXSIZE];
    if (proc_pidpath(pid, path, sizeof path) > 0) out.emplace_back(path);
    proc_vnodepathinfo vnodes{};
    // The call returns the number of bytes it filled, so anything short of the whole struct counts
    // as failure and its paths are not read.
    if (proc_pidinfo(pid, PROC_PIDVNODEPATHINFO, 0, &vnodes, sizeof vnodes) == sizeof vnodes) {
      if (vnodes.pvi_cdir.vip_path[0]) out.emplace_back(vnodes.pvi_cdir.vip_path);
      if (vnodes.pvi_rdir.vip_path[0]) out.emplace_back(vnodes.pvi_rdir.vip_path);
    }
    const int fd_bytes = proc_pidinfo(pid, PROC_PIDLISTFDS, 0, nullptr, 0);
    // The paths already gathered for this process stay in the result; only its open files are left
    // out.
    if (fd_bytes <= 0) continue;
    std::vector<proc_fdinfo> fds(static_cast<size_t>(fd_bytes) / sizeof(proc_fdinfo) + 8);
    const int fd_got = proc_pidinfo(pid, PROC_PIDLISTFDS, 0, fds.data(), static_cast<int>(fds.size() * sizeof(proc_fdinfo)));
    if (fd_got <= 0) continue;
    fds.resize(static_cast<size_t>(fd_got) / sizeof(proc_fdinfo));
    for (const proc_fdinfo& fd : fds) {
      // Sockets, pipes and other kinds have no vnode, so there is no path to ask for.
      if (fd.proc_fdtype != PROX_FDTYPE_VNODE) continue;
      vnode_fdinfowithpath info{};
      if (proc_pidfdinfo(pid, fd.proc_fd, PROC_PIDFDVNODEPATHINFO, &info, sizeof info) == sizeof info &&
          info.pvip.vip_path[0])
        out.emplace_back(info.pvip.vip_path);
    }
  }
  return out;
}

}  // namespace tarn
