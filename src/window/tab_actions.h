// Carrying out what the tab strip asked for, after the strip is drawn. No ImGui here.
#pragma once
#include "tabs/tab_requests.h"

namespace tarn {

struct AppState;

// Carries the strip's own requests out in the fixed order: save, rename, close others, close.
// A rename of an untitled document is a save-as; a close of a modified document asks first
// (the prompt). A request whose document an earlier one closed is dropped. The new-tab,
// copy-path and reveal requests are left to the caller.
void carry_out_tab_requests(AppState& app, const TabStripRequests& requests);

}  // namespace tarn
