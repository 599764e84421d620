// The document pane's per-frame housekeeping that reaches past one viewer: taking a picture's
// finished load and a PDF's pages (with a failure's message on the status line), and carrying
// out a diff toolbar's requests. The viewers' own is viewers/viewer_pane.h. No ImGui here.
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

// drain_pdf_channel for the PDF document `index`; a failure that ends its opening also goes to
// the status line as "Cannot open {}: {}". Nothing for another kind of document.
size_t settle_pdf_pages(AppState& app, size_t index, const TextureUpload& upload);

// With a project folder: at most one git request, the first of unstage, stage, refresh (stage
// and unstage refresh the git status), each followed by a rebuild of the rows of the file's
// diff documents (found by the file when git answers: tabs may have moved by then). Then
// "open file" opens the working file.
void carry_out_diff_requests(AppState& app, const DiffPayload& copy, const DiffRequests& requests);

}  // namespace tarn
