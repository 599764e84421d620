// A mark on the native window that the run loop has gone idle: everything that arrived before
// is handled and drawn. Programs that drive the window from outside (the real-window tests)
// wait for it before they look or type. Main thread only.
// Linux (X11): the window's _TARN_IDLE property, a CARDINAL that counts the idle moments.
// macOS: nothing.
#pragma once
#include <cstdint>

struct GLFWwindow;

namespace tarn {

void mark_window_idle(GLFWwindow* window, uint32_t count);

}  // namespace tarn
