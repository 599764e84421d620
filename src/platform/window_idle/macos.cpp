#include "platform/window_idle/window_idle.h"

namespace tarn {

// No outside driver looks for it on macOS.
void mark_window_idle(GLFWwindow*, const IdleMark&) {}

}  // namespace tarn
