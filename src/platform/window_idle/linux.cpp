#include "platform/window_idle/window_idle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace tarn {
namespace {

struct OwnProperty {
  Window window;
  Atom atom;
};

Bool is_notice_of(Display*, XEvent* event, XPointer arg) {
  const auto* own = reinterpret_cast<const OwnProperty*>(arg);
  return event->type == PropertyNotify && event->xproperty.window == own->window && event->xproperty.atom == own->atom;
}

}  // namespace

void mark_window_idle(GLFWwindow* window, const IdleMark& mark) {
  Display* display = glfwGetX11Display();
  if (!display || !window) return;
  static const Atom atom = XInternAtom(display, "_TARN_IDLE", False);
  const OwnProperty own{glfwGetX11Window(window), atom};
  long values[3] = {long(mark.idle), long(mark.wakeups), long(mark.frames)};  // format 32 is passed as long
  XChangeProperty(display, own.window, atom, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(values),
                  3);
  // Once the server has answered, its notice of the change is in Xlib's queue: take it out
  // before the loop waits, or it would wake the loop for nothing (which would mark again).
  XSync(display, False);
  XEvent notice;
  while (XCheckIfEvent(display, &notice, &is_notice_of, reinterpret_cast<XPointer>(const_cast<OwnProperty*>(&own)))) {
  }
}

}  // namespace tarn
