// Following a link clicked in a document's Markdown preview, after the pane is drawn: web
// addresses go to the desktop (xdg-open through the platform layer), local files open as
// documents, "#anchors" scroll the preview to their heading; anything else says why in the
// status line. No ImGui here.
#pragma once
#include <string>

#include "window/app_state.h"

namespace tarn {

void follow_markdown_link(AppState& app, DocumentId document, const std::string& href);

}  // namespace tarn
