#include "platform/window_errors/window_errors.h"

namespace tarn {

// AppKit reports no window-system errors a handler could take.
void keep_window_errors_nonfatal() {}

}  // namespace tarn
