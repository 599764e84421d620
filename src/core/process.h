// The one runner for outside programs (git, zenity, xdg-open, gdbus, curl, unzip, the shell).
// Boundary contract:
//  - an argument vector, never a shell string; argv[0] is looked up on the editor's PATH;
//  - standard input is /dev/null, or the request's bytes through a pipe, written in the same
//    poll() loop that reads standard output and error, so a child that fills one pipe never
//    blocks; a child that stops reading costs no SIGPIPE;
//  - every descriptor the runner opens is close-on-exec, and the child keeps only 0, 1 and 2
//    whatever other code in the editor opened;
//  - the child runs in a session of its own: no controlling terminal to prompt on, and a
//    timeout kills its whole process group;
//  - the runner alone collects the exit status (waitpid on its own child; SIGCHLD is never
//    ignored), so a status is never lost to another waiter;
//  - an optional working folder and extra environment apply to that child only;
//  - a timeout or a cancel flag kills the child's whole process group;
//  - an output limit bounds what is held of each stream, whatever the child writes.
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace tarn {

struct ProcessRequest {
  std::vector<std::string> argv;
  std::optional<std::filesystem::path> working_dir;
  // Added to (or replacing in) the parent's environment, for the child only.
  std::vector<std::pair<std::string, std::string>> env;
  // Variables removed from the child's environment.
  std::vector<std::string> unset_env;
  // Killed (SIGKILL) when it runs longer; the result then has timed_out set. Inside a
  // background job the job's deadline applies too (core/task_runner.h).
  std::optional<std::chrono::milliseconds> timeout;
  // Fed to the child's standard input, which is then closed; none: /dev/null.
  std::optional<std::string> input;
  // Another thread sets it to stop the child: it is killed (SIGKILL) within about
  // CANCEL_POLL_INTERVAL and the result has cancelled set.
  std::shared_ptr<const std::atomic<bool>> cancel;
  // Bytes reserved for standard output before the child starts, for a reply that may be large:
  // it is then never copied as it grows (pages it does not reach cost no memory).
  size_t output_reserve = 0;
  // The most bytes held of each output stream; none: all of them. A child that writes more is
  // killed with its whole process group as soon as the byte past the limit arrives, or, with
  // `drain_past_limit`, read to its end while the surplus is thrown away (a run that must not
  // stop halfway). Either way the result has output_cut set and holds exactly the first bytes.
  std::optional<size_t> output_limit;
  bool drain_past_limit = false;
  // start_piped_child only: when set, the child reads this descriptor of ours (a file) as its
  // standard input, and no pipe is made to it (to_child stays -1).
  int input_fd = -1;
};

inline constexpr std::chrono::milliseconds CANCEL_POLL_INTERVAL{20};

struct ProcessOutput {
  int exit_code = -1;      // the exit status, or -1 when ended by a signal
  int signal = 0;          // the signal that ended it, else 0
  bool timed_out = false;
  bool cancelled = false;
  bool output_cut = false;  // a stream passed the request's output_limit (see there)
  std::string out;
  std::string err;
  bool success() const { return exit_code == 0 && !timed_out && !cancelled; }
};

// Runs the program to its end and captures both outputs. An error text only when the program
// cannot be started (the system's text, e.g. "No such file or directory (os error 2)").
Result<ProcessOutput> run_process(const ProcessRequest& request);

// Starts the program without waiting for it (detached; it is reaped by the system, not by us).
// An error text when it cannot be started.
Status spawn_detached(const ProcessRequest& request);

// A helper of ours kept running and talked to through pipes: `to_child` is its standard input,
// `from_child` its standard output (both close-on-exec on our side); its standard error is
// /dev/null and it runs in a session of its own. Whoever starts one ends it with
// end_piped_child, which alone reaps it. An error text when it cannot be started.
struct PipedChild {
  int pid = -1;
  int to_child = -1;
  int from_child = -1;
};
Result<PipedChild> start_piped_child(const ProcessRequest& request);

// How a piped child ended: its exit status, or the signal that ended it (exit_code -1 then).
struct ChildEnd {
  int exit_code = -1;
  int signal = 0;
};
// Closes both pipes, kills the child first when `kill` is set (SIGKILL), and waits for it.
ChildEnd end_piped_child(PipedChild& child, bool kill);

// True when `name` is an executable found on PATH.
bool program_on_path(const std::string& name);

}  // namespace tarn
