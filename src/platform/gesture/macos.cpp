#include "platform/gesture/gesture.h"

#include <objc/message.h>
#include <objc/runtime.h>

#include <utility>

// AppKit reports a trackpad pinch as magnify events (NSEventTypeMagnify) carrying the change
// of scale since the last one. A local event monitor sees them as the application dispatches
// its events (inside GLFW's wait), on the main thread, and passes them on unchanged. Built
// with clang's blocks, as every AppKit callback is.
namespace tarn {
namespace {

constexpr unsigned long long NS_EVENT_MASK_MAGNIFY = 1ull << 30;

}  // namespace

bool watch_pinch(PinchHandler handler) {
  static PinchHandler installed;
  installed = std::move(handler);
  id (^monitor)(id) = ^id(id event) {
    using MagnificationFn = double (*)(id, SEL);
    const double step = reinterpret_cast<MagnificationFn>(objc_msgSend)(event, sel_registerName("magnification"));
    if (installed && step > -1.0) installed(static_cast<float>(1.0 + step));
    return event;
  };
  using AddMonitorFn = id (*)(Class, SEL, unsigned long long, id (^)(id));
  id token = reinterpret_cast<AddMonitorFn>(objc_msgSend)(
      objc_getClass("NSEvent"), sel_registerName("addLocalMonitorForEventsMatchingMask:handler:"),
      NS_EVENT_MASK_MAGNIFY, monitor);
  return token != nullptr;
}

}  // namespace tarn
