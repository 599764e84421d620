// The tab strip above the central panes: one framed tab per document, in document order, then
// the "+" button, in a row that scrolls horizontally without a scroll bar. Drawing only records
// what the tabs ask for (window/tab_requests.h); the requests are carried out after the
// last tab, so no document moves while the tabs are iterated. Main thread, inside a frame.
#pragma once
#include "window/app_state.h"
#include "platform/input/input.h"
#include "window/tab_requests.h"

namespace tarn {

// The ImGui id (string) of the strip's scroll area, a child of the panel's window.
inline constexpr const char* TAB_STRIP_SCROLL_ID = "##tab_strip_scroll";

// Draws the strip and returns what it asked for; the caller carries it out after the drawing.
TabStripRequests tab_strip(AppState& app, FrameInput& input, const TabStripHints& hints);

}  // namespace tarn
