// The process runner (see process.h for the contract). POSIX only; no ImGui here.
#include "core/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>
#include <thread>

#include "core/files.h"
#include "core/task_runner.h"

extern char** environ;

namespace tarn {
namespace {

std::vector<std::string> child_environment(const ProcessRequest& req) {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string kv(*e);
    auto eq = kv.find('=');
    if (eq == std::string::npos) continue;
    env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& name : req.unset_env) env.erase(name);
  for (const auto& [k, v] : req.env) {
    // A name holding "=" would silently define a different variable.
    if (k.empty() || k.find('=') != std::string::npos) continue;
    env[k] = v;
  }
  std::vector<std::string> out;
  out.reserve(env.size());
  for (auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

std::vector<char*> c_strings(std::vector<std::string>& v) {
  std::vector<char*> out;
  out.reserve(v.size() + 1);
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() { close_both(); }
  bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
  void close_write() {
    if (fd[1] >= 0) { ::close(fd[1]); fd[1] = -1; }
  }
  void close_both() {
    for (int& f : fd)
      if (f >= 0) { ::close(f); f = -1; }
  }
};

// Spawns the child with stdin from `in_fd` (or /dev/null) and the given stdout/stderr
// descriptors (or /dev/null). The child gets a session of its own: no controlling terminal to prompt on, and
// a process group the runner can kill as a whole.
Result<pid_t> spawn(const ProcessRequest& req, int in_fd, int out_fd, int err_fd) {
  if (req.argv.empty()) return make_error("no program to run");
  if (req.working_dir) {
    // Check the folder ourselves so the error names the folder, not the program.
    struct stat st;
    if (::stat(req.working_dir->c_str(), &st) != 0) return make_error(system_error_text(errno));
    if (!S_ISDIR(st.st_mode)) return make_error(system_error_text(ENOTDIR));
  }
  std::vector<std::string> argv = req.argv;
  std::vector<std::string> envv = child_environment(req);
  auto argp = c_strings(argv);
  auto envp = c_strings(envv);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (in_fd >= 0) posix_spawn_file_actions_adddup2(&fa, in_fd, 0);
  else posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
  else posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  if (err_fd >= 0) posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
  else posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (req.working_dir) posix_spawn_file_actions_addchdir_np(&fa, req.working_dir->c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID;
#ifdef POSIX_SPAWN_CLOEXEC_DEFAULT
  // Where the system offers it, every inherited descriptor beyond 0-2 closes on exec.
  flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#else
  // A descriptor some library opened without O_CLOEXEC (a terminal's PTY, a socket) must not
  // leak into git or the file manager: the child keeps 0, 1 and 2 only.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
#endif
  // The child starts with default signal handling and no blocked signals.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, argp[0], &fa, &attr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return make_error(system_error_text(rc));
  return pid;
}

// Writes to a pipe whose reader is gone fail with EPIPE instead of raising SIGPIPE: the signal
// is blocked in this thread meanwhile, and one we caused is taken before it is unblocked.
struct SigpipeGuard {
  sigset_t old{};
  bool was_pending = false;
  SigpipeGuard() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
    sigset_t pending;
    sigpending(&pending);
    was_pending = sigismember(&pending, SIGPIPE);
  }
  ~SigpipeGuard() {
    sigset_t pending;
    sigpending(&pending);
    if (!was_pending && sigismember(&pending, SIGPIPE)) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      struct timespec zero {0, 0};
      while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
};

void wait_for(pid_t pid, int* status) {
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

Result<ProcessOutput> run_process(const ProcessRequest& req) {
  using clock = std::chrono::steady_clock;
  // Inside a background job the job's deadline also bounds the child, and a runner shutting
  // down kills it.
  TaskLimits* task = current_task_limits();
  auto deadline = req.timeout ? std::optional(clock::now() + *req.timeout) : std::nullopt;
  if (task && task->deadline && (!deadline || *task->deadline < *deadline)) deadline = task->deadline;
  const std::atomic<bool>* runner_cancelled = task ? task->cancelled : nullptr;
  const std::atomic<bool>* job_cancelled = task ? task->job_cancelled : nullptr;
  auto stop_asked = [&] { return (req.cancel && req.cancel->load()) || (job_cancelled && job_cancelled->load()); };
  auto give_up = [&](ProcessOutput& result) {
    result.timed_out = true;
    if (task) task->timed_out = true;
  };
  if (deadline && clock::now() >= *deadline) {
    ProcessOutput late;
    give_up(late);
    return late;
  }
  if (stop_asked()) {
    ProcessOutput stopped;
    stopped.cancelled = true;
    return stopped;
  }

  Pipe in, out, err;
  if (!out.open() || !err.open()) return make_error(system_error_text(errno));
  if (req.input && !in.open()) return make_error(system_error_text(errno));
  auto pid = spawn(req, req.input ? in.fd[0] : -1, out.fd[1], err.fd[1]);
  out.close_write();
  err.close_write();
  if (in.fd[0] >= 0) {
    ::close(in.fd[0]);
    in.fd[0] = -1;
  }
  if (!pid) return make_error(pid.error());
  SigpipeGuard no_sigpipe;
  if (req.input) ::fcntl(in.fd[1], F_SETFL, ::fcntl(in.fd[1], F_GETFL) | O_NONBLOCK);
  size_t written = 0;
  if (req.input && req.input->empty()) in.close_write();

  ProcessOutput result;
  struct pollfd fds[3] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  const size_t limit = req.output_limit.value_or(SIZE_MAX);
  result.out.reserve(std::min(req.output_reserve, limit));
  int open_count = 2;
  std::string buf(65536, '\0');
  auto kill_child = [&] {
    // The whole group: a shell's children would otherwise outlive the timeout.
    ::kill(-*pid, SIGKILL);
    ::kill(*pid, SIGKILL);
  };
  while (open_count > 0) {
    if (runner_cancelled && runner_cancelled->load()) {
      kill_child();
      break;
    }
    if (stop_asked()) {
      kill_child();
      result.cancelled = true;
      break;
    }
    int timeout_ms = -1;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - clock::now()).count();
      if (left <= 0) {
        kill_child();
        give_up(result);
        break;
      }
      timeout_ms = static_cast<int>(std::min<long long>(left, 1 << 30));
    }
    // A cancellable child is looked at again every tenth of a second (every
    // CANCEL_POLL_INTERVAL for the request's or the job's own flag).
    if (runner_cancelled && (timeout_ms < 0 || timeout_ms > 100)) timeout_ms = 100;
    if (req.cancel || job_cancelled) {
      int interval = static_cast<int>(CANCEL_POLL_INTERVAL.count());
      timeout_ms = timeout_ms < 0 ? interval : std::min(timeout_ms, interval);
    }
    fds[2].fd = in.fd[1];
    int n = ::poll(fds, 3, timeout_ms);
    if (n < 0) {
      if (errno == EINTR) continue;
      kill_child();
      break;
    }
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL))) {
      ssize_t put = ::write(in.fd[1], req.input->data() + written, std::min<size_t>(req.input->size() - written, 65536));
      if (put > 0) written += static_cast<size_t>(put);
      // Done, or the child closed its end: either way it has all it will read.
      if (written == req.input->size() || (put < 0 && errno != EINTR && errno != EAGAIN)) in.close_write();
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
      ssize_t got = ::read(fds[i].fd, buf.data(), buf.size());
      if (got > 0) {
        const size_t room = limit - std::min(limit, sinks[i]->size());
        sinks[i]->append(buf.data(), std::min(room, static_cast<size_t>(got)));
        if (static_cast<size_t>(got) > room) result.output_cut = true;
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        fds[i].fd = -1;
        --open_count;
      }
    }
    if (result.output_cut && !req.drain_past_limit) {
      kill_child();
      break;
    }
  }
  in.close_write();
  int status = 0;
  wait_for(*pid, &status);
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.exit_code = -1;
    result.signal = WTERMSIG(status);
  }
  return result;
}

Status spawn_detached(const ProcessRequest& req) {
  auto pid = spawn(req, -1, -1, -1);
  if (!pid) return make_error(pid.error());
  // The runner still collects the status, on a small thread of its own, so no zombie remains
  // and nobody else's waitpid can steal it.
  pid_t child = *pid;
  try {
    std::thread([child] {
      int status = 0;
      wait_for(child, &status);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child still runs; it is reaped when the editor exits.
  }
  return Ok{};
}

Result<PipedChild> start_piped_child(const ProcessRequest& req) {
  Pipe in, out;
  if ((req.input_fd < 0 && !in.open()) || !out.open()) return make_error(system_error_text(errno));
  auto pid = spawn(req, req.input_fd >= 0 ? req.input_fd : in.fd[0], out.fd[1], -1);
  if (!pid) return make_error(pid.error());
  PipedChild child;
  child.pid = *pid;
  child.to_child = in.fd[1];
  child.from_child = out.fd[0];
  in.fd[1] = -1;
  out.fd[0] = -1;
  return child;
}

ChildEnd end_piped_child(PipedChild& child, bool kill) {
  for (int* fd : {&child.to_child, &child.from_child})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
  ChildEnd end;
  if (child.pid <= 0) return end;
  if (kill) ::kill(child.pid, SIGKILL);
  int status = 0;
  wait_for(child.pid, &status);
  child.pid = -1;
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

bool program_on_path(const std::string& name) {
  if (name.empty()) return false;
  auto executable_file = [](const std::string& full) {
    struct stat st;
    return ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return executable_file(name);
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(start, end - start);
    if (dir.empty()) dir = ".";
    if (executable_file(dir + "/" + name)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace tarn
