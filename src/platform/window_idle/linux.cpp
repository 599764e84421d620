#include "platform/window_idle/window_idle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace tarn {

void mark_window_idle(GLFWwindow* window, uint32_t count) {
  Display* display = glfwGetX11Display();
  if (!display || !window) return;
  static Atom atom = XInternAtom(display, "_TARN_IDLE", False);
  long value = static_cast<long>(count);  // format 32 is passed as long
  XChangeProperty(display, glfwGetX11Window(window), atom, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
  XFlush(display);
}

}  // namespace tarn
