// The Markdown mode switch drawn in the pane's "md_toolbar" panel. Main thread, inside a frame.
#pragma once
#include <string_view>

#include "document/document.h"

namespace tarn {

// Selectable "Source", "Split" and "Preview" entries that set `mode`, and a weak hint.
// `cycle_keys` is the text of the keys that step the mode ("Ctrl+Shift+M").
void markdown_mode_bar(MarkdownMode& mode, std::string_view cycle_keys);

}  // namespace tarn
