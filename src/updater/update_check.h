// Starting the update check: a thread of its own that reports on the manager's channel and wakes
// the loop (the manager's GUI handle) after every message.
#pragma once
#include "updater/update_state.h"

namespace tarn {

void start_update_check(UpdateManager& updater);

}  // namespace tarn
