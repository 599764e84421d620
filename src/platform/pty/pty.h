// The pseudo-terminal boundary: a shell started on a new terminal pair, and nothing else.
// POSIX on both systems; only the header that declares forkpty differs (linux.cpp, macos.cpp).
// Contract:
//  - the master descriptor is close-on-exec, so no other child (git, a dialog) inherits it;
//  - in the child every inherited descriptor above 2 is closed on exec, signals are reset to
//    their defaults and unblocked, and the program runs with the parent's environment, with
//    the variables of `environment` set on top of it;
//  - a failed exec (or chdir) is reported at once through a close-on-exec pipe: the child is
//    then reaped here and nothing is left behind;
//  - the caller owns the returned pid and collects its status once (PtyChild).
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace tarn {

struct PtySpawn {
  std::string program;             // looked up on PATH when it holds no slash
  std::vector<std::string> args;   // after argv[0], which is the program itself
  std::optional<std::filesystem::path> working_dir;
  // Set (or replaced) in the child's copy of the environment; names hold no "=".
  std::vector<std::pair<std::string, std::string>> environment;
  unsigned short rows = 24;
  unsigned short cols = 80;
};

struct PtyProcess {
  int master = -1;  // close-on-exec
  pid_t pid = -1;
};

// Starts the program on a new pseudo-terminal of the given size. Errors: "Failed to create
// PTY: {}" when no pair can be opened, "Failed to spawn shell: {}" when the program cannot run.
Result<PtyProcess> spawn_on_pty(const PtySpawn& request);

// Sets the terminal size of the pair behind `master` (pixel sizes 0). False on failure.
bool resize_pty(int master, unsigned short rows, unsigned short cols);

// Full path of `program` (kept as it is when it holds a slash), or none when no executable
// file of that name is found on PATH.
std::optional<std::string> find_executable(const std::string& program);

// What the platform file supplies: forkpty from the system's own header, and marking every
// descriptor from `first` upwards close-on-exec (async-signal-safe, for the forked child).
pid_t platform_forkpty(int* master, unsigned short rows, unsigned short cols);
void platform_cloexec_from(int first);

}  // namespace tarn
