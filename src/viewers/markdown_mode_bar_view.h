// The Markdown mode switch drawn in the pane's "md_toolbar" panel. Main thread, inside a frame.
#pragma once
#include "document/document.h"

namespace tarn {

// Selectable "Source", "Split" and "Preview" entries that set `mode`, and a weak hint.
void markdown_mode_bar(MarkdownMode& mode);

}  // namespace tarn
