// The tab strip above the central panes: one framed tab per document, in document order, then
// the "+" button, in a row that scrolls horizontally without a scroll bar. Drawing only records
// what the tabs ask for (tab_requests.h); the window carries the requests out after the
// last tab, so no document moves while the tabs are iterated. Main thread, inside a frame.
#pragma once
#include <cstddef>
#include <vector>

#include "document/document.h"
#include "platform/keys/keys.h"
#include "tabs/tab_requests.h"

namespace tarn {

// The ImGui id (string) of the strip's scroll area, a child of the panel's window.
inline constexpr const char* TAB_STRIP_SCROLL_ID = "##tab_strip_scroll";

// What the strip is drawn over: the documents in tab order and the active one (until one is
// chosen the first tab counts as active), which a click changes at once.
struct TabStripContext {
  const std::vector<Document>& documents;
  DocumentId& active;
  KeyMapKind key_map;
  TabStripHints hints;
};

// Draws the strip and returns what it asked for; the caller carries it out after the drawing.
TabStripRequests tab_strip(const TabStripContext& context);

}  // namespace tarn
