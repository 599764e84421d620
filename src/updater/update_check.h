// Starting the update check.
#pragma once
#include "updater/update_state.h"

namespace tarn {

void start_update_check(UpdateManager& updater);

}  // namespace tarn
