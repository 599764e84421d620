// The amber bar above a document whose file another program changed while it had unsaved
// changes, with its two answers. Main thread, inside a frame.
#pragma once
#include <cstddef>

#include "core/theme.h"
#include "document/document_id.h"
#include "ui/panels.h"

namespace tarn {

enum class DiskBarAnswer : uint8_t { None, Reload, Keep };

// Cuts the bar (panel "disk_alert{document id}") from the top of `area` and draws it; returns
// what was clicked, for the caller to carry out after the pane is drawn.
DiskBarAnswer changed_on_disk_bar(Theme theme, PanelArea& area, DocumentId document);

}  // namespace tarn
