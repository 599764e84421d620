// The amber bar above a document whose file another program changed while it had unsaved
// changes, with its two answers. Main thread, inside a frame.
#pragma once
#include <cstddef>

#include "window/app_state.h"
#include "ui/panels.h"

namespace tarn {

enum class DiskBarAnswer : uint8_t { None, Reload, Keep };

// Cuts the bar (panel "disk_alert{document id}") from the top of `area` and draws it; returns
// what was clicked, for carry_out_disk_bar_answer after the pane is drawn.
DiskBarAnswer changed_on_disk_bar(const AppState& app, PanelArea& area, DocumentId document);

// Reload from disk or keep the local changes (window/document_actions.h).
void carry_out_disk_bar_answer(AppState& app, DocumentId document, DiskBarAnswer answer);

}  // namespace tarn
