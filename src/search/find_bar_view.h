// The find and replace bar, drawn over the find record and the active document's text.
#pragma once
#include "ui/input/input.h"
#include "search/find_bar.h"

namespace tarn {

// Draws the bar's row and records this frame's requests; the caller carries them out after it.
void find_replace_bar(FindState& find, const FindBarTarget& target, FrameInput& input, FindBarRequests& requests);

}  // namespace tarn
