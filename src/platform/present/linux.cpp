#include "platform/present/present.h"

#include <dlfcn.h>

#include <cstring>

// GLX is looked up at run time in the libraries the window host already loaded, so nothing
// here links GL or X11.
namespace tarn {
namespace {

using GetProc = void* (*)(const unsigned char*);
using CurrentDisplay = void* (*)();
using CurrentDrawable = unsigned long (*)();
using QueryExtensions = const char* (*)(void*, int);
using DefaultScreen = int (*)(void*);
using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);
using SwapBuffers = void (*)(void*, unsigned long);

struct Glx {
  CurrentDisplay display = nullptr;
  CurrentDrawable drawable = nullptr;
  CopySubBuffer copy = nullptr;
  SwapBuffers swap = nullptr;
};

const Glx& glx() {
  static const Glx g = [] {
    Glx out;
    auto get_proc = reinterpret_cast<GetProc>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
    auto display = reinterpret_cast<CurrentDisplay>(dlsym(RTLD_DEFAULT, "glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<CurrentDrawable>(dlsym(RTLD_DEFAULT, "glXGetCurrentDrawable"));
    auto query = reinterpret_cast<QueryExtensions>(dlsym(RTLD_DEFAULT, "glXQueryExtensionsString"));
    auto screen = reinterpret_cast<DefaultScreen>(dlsym(RTLD_DEFAULT, "XDefaultScreen"));
    auto swap = reinterpret_cast<SwapBuffers>(dlsym(RTLD_DEFAULT, "glXSwapBuffers"));
    if (!get_proc || !display || !drawable || !query || !screen || !swap) return out;
    void* dpy = display();
    if (!dpy) return out;
    // Mesa hands out an entry point for any name: the extension string says what works.
    const char* exts = query(dpy, screen(dpy));
    if (!exts || !std::strstr(exts, "GLX_MESA_copy_sub_buffer")) return out;
    out.copy = reinterpret_cast<CopySubBuffer>(get_proc(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
    out.display = display;
    out.drawable = drawable;
    out.swap = swap;
    return out;
  }();
  return g;
}

}  // namespace

bool back_buffer_rect_copy_available() { return glx().copy != nullptr; }

bool copy_back_buffer_rect(int x, int y, int width, int height) {
  const Glx& g = glx();
  if (!g.copy) return false;
  void* dpy = g.display();
  unsigned long drawable = g.drawable();
  if (!dpy || !drawable) return false;
  g.copy(dpy, drawable, x, y, width, height);
  return true;
}

void sync_back_buffer_size() {
  const Glx& g = glx();
  if (!g.copy) return;
  void* dpy = g.display();
  unsigned long drawable = g.drawable();
  // The swap marks the drawable stale: the next draw asks the server for the window's size.
  if (dpy && drawable) g.swap(dpy, drawable);
}

}  // namespace tarn
