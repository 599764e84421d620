// The drawer's shell: one login shell on a pseudo-terminal, its reader thread and its screen.
// Everything but the reader runs on the interface thread. Three locks per session (input,
// screen, child); no operation holds two. Typing into the shell waits neither for the screen
// nor for the shell: the bytes are queued and the reader writes them as the terminal takes them,
// with the screen's answers, which are bounded (terminal/pty_outbox.h).
// A dropped session closes the pseudo-terminal whole (the reader's copy included), so the system
// hangs up its shell. No ImGui here.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/pty_outbox.h"
#include "terminal/terminal_panel.h"
#include "terminal/terminal_screen.h"
#include "terminal/turn_lock.h"

namespace tarn {

inline constexpr size_t TERMINAL_SCROLLBACK_ROWS = 1000;
inline constexpr size_t TERMINAL_READ_CHUNK = 4096;
// The names the session's threads carry (/proc, top -H): the reader, and the thread that
// collects a dropped session's shell once it ends.
inline constexpr const char* TERMINAL_READER_THREAD_NAME = "tarn-pty-reader";
inline constexpr const char* SHELL_REAPER_THREAD_NAME = "tarn-shell-reap";

// What the shell is told about its terminal, whatever Tarn itself was started with (a desktop
// gives no TERM at all): the screen is libvterm's xterm with 256 colours and 24-bit colour.
// Every other variable is Tarn's own.
inline const std::vector<std::pair<std::string, std::string>> TERMINAL_ENVIRONMENT = {
    {"TERM", "xterm-256color"},
    {"COLORTERM", "truecolor"},
};

// The screen and its lock, shared by the session and its reader thread. The reader holds the
// lock a piece of output at a time and lets a waiting frame in before its next piece, so no
// output rate keeps the frame from the screen.
struct SharedScreen {
  SharedScreen(int rows, int cols) : screen(rows, cols, TERMINAL_SCROLLBACK_ROWS) {}
  TurnLock lock;
  TerminalScreen screen;
  // The screen's bytes_fed as the reader left it after its last hold: read without the lock,
  // it tells whether the screen changed since a snapshot.
  std::atomic<uint64_t> fed{0};
  // Set when the reader woke the loop for new output, cleared when a frame takes a snapshot:
  // one wake-up per frame however fast the output comes, none while the screen is not shown.
  std::atomic<bool> wake_pending{false};
};

// The bytes typed for the shell that the reader has not taken yet, shared by the session and
// its reader thread, which writes them between pieces of output: a program that stopped reading
// holds them in the reader's outbox, never the interface thread. The reader also tells here how
// it stands with the screen's answers to the program's questions.
struct PtyInput {
  std::mutex lock;
  std::string pending;
  // Bytes of answers waiting for the program to read them (at most TERMINAL_ANSWERS_BOUND),
  // and how many answers were dropped because the program left that many unread.
  std::atomic<size_t> answers_waiting{0};
  std::atomic<uint64_t> answers_dropped{0};
};

// The shell process. Its exit status is collected once, here; a shell still running when its
// session goes is reaped by a waiting thread (no signal is sent to it).
struct ShellChild {
  pid_t pid = -1;
  std::optional<int> exit_status;  // the raw wait status once collected
};

struct TerminalSession {
  TerminalSession() = default;
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int master = -1;  // owned, close-on-exec
  // The write end of a pipe the reader thread watches (owned): closing it ends the reader,
  // which then closes its own copy of the master.
  int reader_stop = -1;
  // The write end of a pipe the reader watches (owned): a byte there says input is queued.
  int input_wake = -1;
  std::shared_ptr<PtyInput> input;
  std::shared_ptr<SharedScreen> screen;
  std::mutex child_mutex;
  ShellChild child;
  uint16_t rows = 0;
  uint16_t cols = 0;
  // The last snapshot taken and the screen's bytes_fed then (none: take a new one).
  ScreenSnapshot shown;
  std::optional<uint64_t> shown_fed;
  // The dropped answers the user has been told of.
  uint64_t answers_dropped_told = 0;
};

// The shell to start: SHELL when it is set, valid UTF-8 and names a program that exists, else
// "/bin/zsh" when it exists, else "/bin/sh". `exists` answers for a program name.
std::string choose_shell(const char* shell_env, const std::function<bool(const std::string&)>& exists);

// Makes sure a shell runs: a live one is kept; otherwise a new login shell starts in `folder`
// (none: the inherited folder) at rows × cols, with TERMINAL_ENVIRONMENT set, and replaces the
// session. A failure changes nothing and is reported nowhere (the text is returned for tests).
std::optional<std::string> start_terminal(TerminalPanel& panel, const std::optional<std::filesystem::path>& folder,
                                          int rows, int cols);
// Types bytes into the shell: queued in order and written by the reader as the terminal takes
// them; never waits. Bytes the shell's side can no longer take are dropped.
void terminal_write(TerminalSession& session, std::string_view bytes);
// The word for the status line when answers to the program's questions were dropped since
// the last call (the program asks and does not read): none when no more were.
std::optional<std::string> terminal_dropped_answers_note(TerminalSession& session);
// True while the shell process has not ended; never blocks.
bool terminal_is_running(TerminalSession& session);
// Resizes the pseudo-terminal and the screen when the grid changed.
void terminal_resize(TerminalSession& session, int rows, int cols);
// The screen as it is now: taken under its lock when output came since the last one (waiting
// for at most the piece the reader is feeding), else the last one again.
const ScreenSnapshot& terminal_snapshot(TerminalSession& session);

// The line a task types: "cd <quoted folder> && <command>\n", or "<command>\n" without a
// folder. The folder is quoted so the shell reads it as exactly one word.
std::string run_line(std::string_view command, const std::optional<std::filesystem::path>& folder);
// Shows the drawer, starts a shell when none runs and types the command in `folder`.
void run_in_terminal(TerminalPanel& panel, std::string_view command, const std::optional<std::filesystem::path>& folder);

// Body of a session's reader thread: reads the shell's output 4096 bytes at a time and feeds
// it to the screen a piece at a time, letting a waiting frame in between, until the read ends
// or `stop` (the read end of the session's pipe) reports the session gone; then closes its
// descriptors. It also writes to `reader` (made non-blocking) what `input` queues, woken by a
// byte on `input_wake`, even between pieces of a flood of output, and the replies the screen
// owes the program, after the input queued before them; replies past TERMINAL_ANSWERS_BOUND
// that the program has not read are dropped and counted in `input`.
void pty_reader_loop(int reader, int stop, int input_wake, std::shared_ptr<PtyInput> input,
                     std::shared_ptr<SharedScreen> screen, GuiContextRef wake);

}  // namespace tarn
