// The header of split view's right-hand pane: the shown document's title, a menu to pick
// another document, a button that ends split view. The window draws the document view under
// it, corrects the shown index before the call (frame_logic.h: correct_split_index) and turns
// split view off when the close flag comes back set.
#pragma once
#include <cstddef>
#include <vector>

#include "document/document.h"

namespace tarn {

// The header for document `split_index` (a valid position). A pick in the menu goes to
// `split_document` (shown from the next frame); the "×" sets `close_requested`.
void split_pane_header(const std::vector<Document>& documents, size_t active_document, size_t split_index,
                       size_t& split_document, bool& close_requested);

}  // namespace tarn
