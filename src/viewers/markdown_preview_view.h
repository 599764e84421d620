// The Markdown preview of a document in the current region. Main thread, inside a frame.
#pragma once
#include <optional>
#include <string>

#include "core/gui_handle.h"
#include "document/document.h"
#include "viewers/markdown_cache.h"

namespace tarn {

// Renders the document's text in a vertical scroll area: rows are laid out once per revision,
// width and font, and only the visible ones are drawn; the images in or near the view, relative
// to the document's folder, are decoded by the picture helper (`ctx` is woken when one is
// ready). Parsing and
// laying out spend at most `work` (bytes, markdown_cache.h) in this call; a page not done yet
// asks `ctx` for another frame. Returns the target of a link clicked in this frame, as written,
// for the caller to follow after drawing.
std::optional<std::string> markdown_preview(Document& doc, const GuiContextRef& ctx = nullptr,
                                            size_t work = MARKDOWN_FRAME_WORK);

}  // namespace tarn
