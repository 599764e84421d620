// The bottom drawer's terminal block and tab.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>

#include "core/gui_handle.h"

namespace tarn {

struct TerminalSession;  // one running shell (terminal/terminal.h)

// The widget id of the terminal's area: the value of UiState.focused_widget while the area
// holds the keyboard. Fixed, so code outside the drawer can ask without drawing it.
inline constexpr uint32_t TERMINAL_AREA_ID = 0x7E2A11F5u;

enum class DrawerTab : uint8_t { Terminal = 0, Logs = 1, Errors = 2, Tasks = 3 };

struct TerminalPanel {
  std::chrono::steady_clock::time_point created{};
  std::shared_ptr<TerminalSession> session;
  float height = 240.0f;
  bool visible = false;
  bool focus_requested = false;
  bool focused = false;
  // Woken by a session's reader when output arrives, so it shows without other input.
  GuiContextRef wake;
};

}  // namespace tarn
