// A mark on the native window that the run loop has gone idle: everything that arrived before
// is handled and drawn. Programs that drive the window from outside (the real-window tests)
// wait for it before they look or type. Main thread only.
// Linux (X11): the window's _TARN_IDLE property, three CARDINALs in this order: the times the
// loop went idle, the times it woke from waiting and the frames it ran, each since the start.
// Changing a property makes the server send a PropertyNotify to every client watching the
// window, GLFW among them: the mark takes its own notice out of the queue, so marking never
// wakes the loop that marked.
// macOS: nothing.
#pragma once
#include <cstdint>

struct GLFWwindow;

namespace tarn {

struct IdleMark {
  uint32_t idle = 0;     // counted by the mark's caller: one per mark
  uint32_t wakeups = 0;  // returns from the wait for events
  uint32_t frames = 0;   // frames run
};

void mark_window_idle(GLFWwindow* window, const IdleMark& mark);

}  // namespace tarn
