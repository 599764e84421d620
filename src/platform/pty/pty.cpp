#include "platform/pty/pty.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "core/files.h"

extern char** environ;

namespace tarn {
namespace {

std::vector<char*> c_strings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

bool is_executable_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The parent's environment with `set` put in place of (or beside) variables of the same name.
// Made before the fork: the child may not allocate.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [key, value] : set) replaced |= name == key;
    if (!replaced) out.emplace_back(entry);
  }
  for (const auto& [key, value] : set) out.push_back(key + "=" + value);
  return out;
}

// The forked child: only async-signal-safe calls until exec. On failure the errno goes up
// the pipe and the child ends.
[[noreturn]] void run_child(int report, const char* dir, const char* path, char** argv, char** envp) {
  platform_cloexec_from(3);  // the report pipe is close-on-exec already
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) ::signal(sig, SIG_DFL);
  if (dir && ::chdir(dir) != 0) {
    int err = errno;
    (void)!::write(report, &err, sizeof err);
    ::_exit(127);
  }
  ::execve(path, argv, envp);
  int err = errno;
  (void)!::write(report, &err, sizeof err);
  ::_exit(127);
}

}  // namespace

std::optional<std::string> find_executable(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos)
    return is_executable_file(program) ? std::optional(program) : std::nullopt;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string full = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (is_executable_file(full)) return full;
    start = end + 1;
  }
  return std::nullopt;
}

Result<PtyProcess> spawn_on_pty(const PtySpawn& req) {
  // Everything the child needs is made before the fork: it may not allocate.
  std::optional<std::string> path = find_executable(req.program);
  if (!path) return make_error("Failed to spawn shell: " + system_error_text(ENOENT));
  std::vector<std::string> argv{req.program};
  argv.insert(argv.end(), req.args.begin(), req.args.end());
  std::vector<char*> argp = c_strings(argv);
  std::vector<std::string> env = child_environment(req.environment);
  std::vector<char*> envp = c_strings(env);
  std::string dir = req.working_dir ? req.working_dir->string() : std::string();

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return make_error("Failed to spawn shell: " + system_error_text(errno));
  int master = -1;
  pid_t pid = platform_forkpty(&master, req.rows, req.cols);
  if (pid < 0) {
    int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return make_error("Failed to create PTY: " + system_error_text(err));
  }
  if (pid == 0) run_child(report[1], req.working_dir ? dir.c_str() : nullptr, path->c_str(), argp.data(), envp.data());

  // forkpty opens the master without close-on-exec; mark it before anything else runs.
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::close(report[1]);
  int child_errno = 0;
  ssize_t n;
  while ((n = ::read(report[0], &child_errno, sizeof child_errno)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n > 0) {
    // The exec failed: reap the child now, so no session and no zombie are left.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(master);
    return make_error("Failed to spawn shell: " + system_error_text(child_errno));
  }
  return PtyProcess{master, pid};
}

bool resize_pty(int master, unsigned short rows, unsigned short cols) {
  struct winsize ws {};
  ws.ws_row = rows;
  ws.ws_col = cols;
  return ::ioctl(master, TIOCSWINSZ, &ws) == 0;
}

}  // namespace tarn
