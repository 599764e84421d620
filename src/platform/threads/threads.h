// Threads whose stack size we choose (std::thread cannot): decoders that recurse deeply run on
// them. POSIX on both systems; naming a thread differs (linux.cpp, macos.cpp).
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tarn {

// Runs `body` on a new detached thread with a stack of `stack_bytes`. The system's error text
// when the thread cannot start (then `body` never runs).
std::optional<std::string> start_detached_thread(size_t stack_bytes, std::function<void()> body);

// Names the calling thread as the system's tools show it (/proc, top -H, a debugger): at most
// 15 bytes are kept.
void name_current_thread(const char* name);

}  // namespace tarn
