#include "terminal/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "core/files.h"
#include "core/shell_word.h"
#include "core/utf8.h"
#include "platform/pty/pty.h"
#include "platform/threads/threads.h"

namespace tarn {
namespace {

// Moves the queued input to the end of the outbox.
void take_input(PtyInput& input, PtyOutbox& outbox) {
  std::string typed;
  {
    std::lock_guard hold(input.lock);
    typed.swap(input.pending);
  }
  outbox.add_typed(typed);
}

void drain_pipe(int fd) {
  char buf[64];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
}

}  // namespace

TerminalSession::~TerminalSession() {
  // The reader ends and closes its copy of the master: with both closed, the system hangs up
  // the shell as closing any terminal window does. No signal is sent from here.
  if (reader_stop >= 0) ::close(reader_stop);
  if (input_wake >= 0) ::close(input_wake);
  if (master >= 0) ::close(master);
  std::lock_guard lock(child_mutex);
  if (child.pid > 0 && !child.exit_status) {
    // The shell is not signalled; whenever it ends, its status is collected here, so it
    // never lingers as a zombie.
    pid_t pid = child.pid;
    std::thread([pid] {
      name_current_thread(SHELL_REAPER_THREAD_NAME);
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
}

std::string choose_shell(const char* shell_env, const std::function<bool(const std::string&)>& exists) {
  if (shell_env && is_valid_utf8(shell_env) && exists(shell_env)) return shell_env;
  if (exists("/bin/zsh")) return "/bin/zsh";
  return "/bin/sh";
}

std::optional<std::string> start_terminal(TerminalPanel& panel, const std::optional<std::filesystem::path>& folder,
                                          int rows, int cols) {
  if (panel.session && terminal_is_running(*panel.session)) return std::nullopt;
  const auto r = static_cast<uint16_t>(std::clamp(rows, 1, 65535));
  const auto c = static_cast<uint16_t>(std::clamp(cols, 1, 65535));
  PtySpawn spawn;
  spawn.program = choose_shell(std::getenv("SHELL"),
                               [](const std::string& p) { return find_executable(p).has_value(); });
  spawn.args = {"-l"};
  spawn.working_dir = folder;
  spawn.environment = TERMINAL_ENVIRONMENT;
  spawn.rows = r;
  spawn.cols = c;
  Result<PtyProcess> proc = spawn_on_pty(spawn);
  if (!proc) return proc.error();

  auto session = std::make_shared<TerminalSession>();
  session->master = proc->master;
  session->child.pid = proc->pid;
  session->rows = r;
  session->cols = c;
  int reader = ::fcntl(proc->master, F_DUPFD_CLOEXEC, 3);
  if (reader < 0) return "Failed to clone PTY reader: " + system_error_text(errno);
  int stop[2], wake[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) {
    const int err = errno;
    ::close(reader);
    return "Failed to clone PTY reader: " + system_error_text(err);
  }
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int err = errno;
    for (int fd : {reader, stop[0], stop[1]}) ::close(fd);
    return "Failed to clone PTY reader: " + system_error_text(err);
  }
  session->reader_stop = stop[1];
  session->input_wake = wake[1];
  session->input = std::make_shared<PtyInput>();
  session->screen = std::make_shared<SharedScreen>(r, c);
  try {
    std::thread(pty_reader_loop, reader, stop[0], wake[0], session->input, session->screen, panel.wake).detach();
  } catch (const std::system_error& e) {
    // A session is never kept without its reader.
    for (int fd : {reader, stop[0], wake[0]}) ::close(fd);
    return std::string("Failed to start the PTY reader: ") + e.what();
  }
  panel.session = std::move(session);
  return std::nullopt;
}

void terminal_write(TerminalSession& session, std::string_view bytes) {
  if (bytes.empty() || !session.input) return;
  {
    std::lock_guard hold(session.input->lock);
    session.input->pending.append(bytes);
  }
  // A pipe already full has woken the reader: the byte is not needed then.
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(session.input_wake, &byte, 1);
}

std::optional<std::string> terminal_dropped_answers_note(TerminalSession& session) {
  if (!session.input) return std::nullopt;
  const uint64_t dropped = session.input->answers_dropped.load();
  if (dropped == session.answers_dropped_told) return std::nullopt;
  session.answers_dropped_told = dropped;
  return "Terminal: the program is not reading its input; " + std::to_string(dropped) +
         " answers to its terminal queries were dropped";
}

bool terminal_is_running(TerminalSession& session) {
  std::lock_guard lock(session.child_mutex);
  ShellChild& child = session.child;
  if (child.exit_status) return false;
  if (child.pid <= 0) return false;
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(child.pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got == 0) return true;
  // Ended (status collected here, once) or the query failed: not running either way. A failed
  // query also means nothing is left to collect.
  child.exit_status = got == child.pid ? status : -1;
  return false;
}

void terminal_resize(TerminalSession& session, int rows, int cols) {
  const auto r = static_cast<uint16_t>(std::clamp(rows, 1, 65535));
  const auto c = static_cast<uint16_t>(std::clamp(cols, 1, 65535));
  if (r == session.rows && c == session.cols) return;
  session.rows = r;
  session.cols = c;
  resize_pty(session.master, r, c);  // an error only leaves the old size
  std::lock_guard lock(session.screen->lock);
  session.screen->screen.resize(r, c);
  session.shown_fed.reset();
}

const ScreenSnapshot& terminal_snapshot(TerminalSession& session) {
  SharedScreen& shared = *session.screen;
  // Cleared before looking: output fed after this wakes the loop again.
  shared.wake_pending.store(false);
  if (session.shown_fed != shared.fed.load()) {
    std::lock_guard lock(shared.lock);
    session.shown = shared.screen.snapshot();
    session.shown_fed = shared.screen.bytes_fed();
  }
  return session.shown;
}

std::string run_line(std::string_view command, const std::optional<std::filesystem::path>& folder) {
  std::string line;
  if (folder) line = "cd " + shell_quote(folder->string()) + " && ";
  line += command;
  line += '\n';
  return line;
}

void run_in_terminal(TerminalPanel& panel, std::string_view command, const std::optional<std::filesystem::path>& folder) {
  panel.visible = true;
  start_terminal(panel, folder, 24, 80);
  if (panel.session) terminal_write(*panel.session, run_line(command, folder));
}

void pty_reader_loop(int reader, int stop, int input_wake, std::shared_ptr<PtyInput> input,
                     std::shared_ptr<SharedScreen> shared, GuiContextRef wake) {
  name_current_thread(TERMINAL_READER_THREAD_NAME);
  // The descriptor is shared with the session's master, which only this thread reads and
  // writes: neither a read nor a write may wait here, or queued input and a dropped session
  // would wait with it.
  const int flags = ::fcntl(reader, F_GETFL);
  if (flags >= 0) ::fcntl(reader, F_SETFL, flags | O_NONBLOCK);
  char buf[TERMINAL_READ_CHUNK];
  PtyOutbox outbox;  // input and replies not yet taken by the terminal
  bool writable = true;  // false once the shell's side refused a write: later input is dropped
  auto flush = [&] {
    take_input(*input, outbox);
    if (writable) writable = outbox.write_to(reader);
    if (!writable) outbox.clear();
    input->answers_waiting.store(outbox.answer_bytes());
  };
  for (;;) {
    flush();
    pollfd fds[3] = {{reader, short(POLLIN | (outbox.empty() ? 0 : POLLOUT)), 0}, {stop, POLLIN, 0}, {input_wake, POLLIN, 0}};
    const int ready = ::poll(fds, 3, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) break;  // the session is gone
    if (fds[2].revents != 0) drain_pipe(input_wake);
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    const ssize_t n = ::read(reader, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) break;  // the shell's side closed (EIO on Linux) or end of data
    // Nothing else outside input feeds grows here: the next read waits until this one is fed,
    // so the screen holds at most one read of output and the answers it owes to it.
    bool queued = false, left = true;
    while (left) {
      std::string replies;
      {
        std::lock_guard hold(shared->lock);
        if (!queued) shared->screen.queue(std::string_view(buf, static_cast<size_t>(n)));
        queued = true;
        // A piece at a time, until the read is fed or a frame waits for the screen.
        do left = shared->screen.advance(SCREEN_PIECE_BYTES);
        while (left && !shared->lock.others_waiting());
        shared->fed.store(shared->screen.bytes_fed());
        replies = shared->screen.take_replies();
      }
      if (wake && !shared->wake_pending.exchange(true)) wake->request_repaint();
      take_input(*input, outbox);  // what was typed before the replies goes first
      if (const size_t dropped = outbox.add_answers(replies)) input->answers_dropped.fetch_add(dropped);
      flush();  // Ctrl+C goes out while a flood is still being fed
    }
  }
  ::close(reader);
  ::close(stop);
  ::close(input_wake);
}

}  // namespace tarn
