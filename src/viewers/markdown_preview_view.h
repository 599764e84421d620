// The Markdown preview of a document in the current region. Main thread, inside a frame.
#pragma once
#include "document/document.h"

namespace tarn {

// Renders the document's text in a vertical scroll area (links and images relative to the
// document's folder).
void markdown_preview(Document& doc);

}  // namespace tarn
