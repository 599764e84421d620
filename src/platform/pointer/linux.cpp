#include "platform/pointer/pointer.h"

namespace tarn {

// GTK's and Qt's default; reading the desktop's own setting would need a toolkit we do not link.
double double_click_seconds() { return 0.4; }

}  // namespace tarn
