#include "platform/pointer/pointer.h"

#include <objc/message.h>
#include <objc/runtime.h>

namespace tarn {

// [NSEvent doubleClickInterval], the user's setting in System Settings.
double double_click_seconds() {
  Class event = objc_getClass("NSEvent");
  if (!event) return 0.5;
  using Fn = double (*)(Class, SEL);
  return reinterpret_cast<Fn>(objc_msgSend)(event, sel_registerName("doubleClickInterval"));
}

}  // namespace tarn
