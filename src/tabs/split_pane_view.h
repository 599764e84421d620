// The header of split view's right-hand pane: the shown document's title, a menu to pick
// another document, a button that ends split view. The window draws the document view under
// it, corrects the shown document before the call (frame_logic.h: correct_split_document) and
// turns split view off when the close flag comes back set.
#pragma once
#include <vector>

#include "document/document.h"

namespace tarn {

// The header for `doc`, the shown one of `documents` (`active` is left out of its menu). A pick
// in the menu goes to `split_document` (shown from the next frame); the "×" sets
// `close_requested`.
void split_pane_header(const std::vector<Document>& documents, DocumentId active, const Document& doc,
                       DocumentId& split_document, bool& close_requested);

}  // namespace tarn
