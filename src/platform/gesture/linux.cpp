#include "platform/gesture/gesture.h"

// GLFW on X11 delivers no touchpad gestures (they would need XInput 2.4 gesture events read
// beside GLFW's own event loop); nothing is watched, and Ctrl + wheel zooms instead.
namespace tarn {

bool watch_pinch(PinchHandler) { return false; }

}  // namespace tarn
