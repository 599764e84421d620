// Draws one document into the current region: the changed-on-disk bar, then the editor, the
// Markdown modes, a viewer or a diff by the document's kind.
#pragma once
#include <cstddef>
#include <string_view>

#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

// Nothing when the document is not open.
void document_view(AppState& app, DocumentId document, FrameInput& input);

}  // namespace tarn
