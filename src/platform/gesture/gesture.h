// Two-finger pinch from the window system. GLFW reports no gestures, so the host asks the
// platform to watch for them; each step of a pinch arrives as a scale factor (1.1: ten per
// cent larger) on the main thread while the host waits for or polls events. No ImGui here.
#pragma once
#include <functional>

namespace tarn {

using PinchHandler = std::function<void(float scale)>;

// Starts delivering pinch steps to `handler` for the life of the process. False where the
// platform delivers none (Linux: neither X11 through GLFW nor GLFW itself reports a pinch, so
// Ctrl + wheel is how to zoom there).
bool watch_pinch(PinchHandler handler);

}  // namespace tarn
