// The bottom drawer's terminal block and tab.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>

namespace tarn {

struct TerminalSession;  // one running shell (terminal subsystem)

enum class DrawerTab : uint8_t { Terminal = 0, Logs = 1, Errors = 2, Tasks = 3 };

struct TerminalPanel {
  std::chrono::steady_clock::time_point created{};
  std::shared_ptr<TerminalSession> session;
  float height = 240.0f;
  bool visible = false;
  bool focus_requested = false;
  bool focused = false;
};

}  // namespace tarn
