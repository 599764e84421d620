// The right-hand pane of split view: a header (the shown document's title, a menu to pick
// another document, a button that ends split view), a separator, and the same document view
// the main pane uses. The frame corrects the shown document before the call (frame_logic.h:
// correct_split_document) and turns split view off when the close flag comes back set.
#pragma once
#include <cstddef>
#include <string_view>

#include "window/app_state.h"
#include "platform/input/input.h"

namespace tarn {

// Draws the pane for document `shown`. A pick in the menu goes to AppState::split_document
// (shown from the next frame); the "×" sets `close_requested`.
void split_pane(AppState& app, DocumentId shown, bool& close_requested, FrameInput& input);

}  // namespace tarn
