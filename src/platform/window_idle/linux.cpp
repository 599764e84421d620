#include "platform/window_idle/window_idle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// GLFW's X11 accessors, declared here as glfw3native.h declares them: that header also wants
// the XRandR development headers, which nothing else needs.
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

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
