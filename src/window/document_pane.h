// The document pane's per-frame housekeeping that reaches past one viewer: taking a picture's
// finished load (with a failure's message on the status line), the outcome of opening a PDF
// and its pages, and carrying out a diff toolbar's requests. The viewers' own is
// viewers/viewer_pane.h. No ImGui here.
#pragma once
#include <cstddef>

#include "document/document.h"
#include "git/diff_pane.h"
#include "viewers/viewer_pane.h"

namespace tarn {

struct AppState;

// Takes the outcome of the picture document's load once its helper is done: the frames, their
// size and clock; or the failure, kept in the view and put on the status line as
// "Cannot open {}: {}". Nothing while the helper runs or for another kind of document.
void settle_picture_load(AppState& app, size_t index);

// Every frame, before anything is drawn: takes the helper's first answer for each PDF still
// opening, shown or not. One that could not be opened ("cannot parse PDF: {}", "PDF has no
// pages", a read error, a helper that failed) was never a document: its tab is closed, the tab
// that was active when it began to open is active again if the PDF still was, and the status
// line says "Cannot open {}: {}". A failure after the pages came stays in the tab.
void settle_pdf_openings(AppState& app);

// drain_pdf_channel for the PDF document `index`, once it has opened. Nothing for another kind
// of document.
size_t settle_pdf_pages(AppState& app, size_t index, const TextureUpload& upload);

// With a project folder: at most one git request, the first of unstage, stage, refresh (stage
// and unstage refresh the git status), each followed by a rebuild of the rows of the file's
// diff documents (found by the file when git answers: tabs may have moved by then). Then
// "open file" opens the working file.
void carry_out_diff_requests(AppState& app, const DiffPayload& copy, const DiffRequests& requests);

}  // namespace tarn
