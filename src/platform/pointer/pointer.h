// The platform's pointer conventions. No ImGui here.
#pragma once

namespace tarn {

// The longest time between two presses that still makes them a double click, in seconds, as
// the desktop sets it (Linux: the toolkits' default; macOS: the system setting).
double double_click_seconds();

}  // namespace tarn
