// A diff document in the current region: the toolbar, then the rows laid out only where
// visible. Main thread, inside a frame.
#pragma once
#include <filesystem>
#include <optional>

#include "document/document.h"
#include "document/document_id.h"
#include "git/diff_pane.h"
#include "git/git_status.h"

namespace tarn {

// Draws `diff` (the payload of `document`, which names its scroll area) and returns what its
// toolbar asked for; the caller carries that out after the drawing.
DiffRequests diff_pane(const DiffPayload& diff, DocumentId document, const std::optional<std::filesystem::path>& root,
                       const GitStatus& git);

}  // namespace tarn
