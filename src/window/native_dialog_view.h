// While a native dialog (zenity) is up, a modal layer over the whole window: the window keeps
// drawing, and clicks and hovers go nowhere until the dialog ends.
#pragma once
#include "window/app_state.h"

namespace tarn {

void native_dialog_layer(const AppState& app);

}  // namespace tarn
