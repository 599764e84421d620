// The document pane's per-frame housekeeping that reaches past one viewer: what opening a
// picture or PDF came to (a failure closes its tab), a PDF's pages, and carrying out a diff
// toolbar's requests. The viewers' own is viewers/viewer_pane.h. No ImGui here.
#pragma once
#include <cstddef>

#include "document/document.h"
#include "git/diff_pane.h"
#include "viewers/viewer_pane.h"

namespace tarn {

struct AppState;

// Every frame, before anything is drawn: takes the helper's answer for each picture and PDF
// still opening, shown or not (viewers/viewer_pane.h: take_viewer_opening). One that could not
// be opened (the decoder's or SVG parser's message, "cannot parse PDF: {}", "PDF has no pages",
// a read error, a helper that failed) was never a document: its tab is closed, the tab that
// was active when it began to open is active again if it still was, and the status line says
// "Cannot open {}: {}". A PDF's failure after its pages came stays in its tab.
void settle_viewer_openings(AppState& app);

// drain_pdf_channel for the PDF document `index`, once it has opened. Nothing for another kind
// of document.
size_t settle_pdf_pages(AppState& app, size_t index, const TextureUpload& upload);

// With a project folder: at most one git request, the first of unstage, stage, refresh (stage
// and unstage refresh the git status), each followed by a rebuild of the rows of the file's
// diff documents (found by the file when git answers: tabs may have moved by then). Then
// "open file" opens the working file.
void carry_out_diff_requests(AppState& app, const DiffPayload& copy, const DiffRequests& requests);

}  // namespace tarn
