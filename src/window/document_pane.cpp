#include "window/document_pane.h"

#include <vector>

#include "core/visible_name.h"
#include "window/app_state.h"
#include "window/background_git.h"
#include "window/document_actions.h"
#include "window/open_path.h"

namespace tarn {
namespace {

// The status line of a viewer document whose file could not be opened, as open_path words it.
std::string cannot_open_text(const Document& doc, const std::string& why) {
  return "Cannot open " + (doc.path ? visible_name(doc.path->native()) : document_title(doc)) + ": " + why;
}

}  // namespace

void settle_viewer_openings(AppState& app) {
  struct Failed {
    DocumentId document;
    std::optional<DocumentId> active_before;
    std::string status;
  };
  // Closing moves the list: the failures are gathered first, then closed by id.
  std::vector<Failed> failed;
  for (Document& doc : app.documents)
    if (std::optional<std::string> why = take_viewer_opening(doc.kind))
      failed.push_back({doc.id, doc.active_before, cannot_open_text(doc, *why)});
  for (const Failed& f : failed) {
    // The earlier tab is made active first, so the session saved by the close names it.
    if (app.active_document == f.document && f.active_before && find_document(app, *f.active_before))
      app.active_document = *f.active_before;
    close_document(app, f.document);
    app.status_message = f.status;
  }
}

size_t settle_pdf_pages(AppState& app, size_t index, const TextureUpload& upload) {
  if (index >= app.documents.size()) return 0;
  auto* view = std::get_if<PdfView>(&app.documents[index].kind);
  return view ? drain_pdf_channel(*view, upload) : 0;
}

void carry_out_diff_requests(AppState& app, const DiffPayload& copy, const DiffRequests& requests) {
  // The answer finds the diff documents by their file.
  if (requests.unstage || requests.stage || requests.refresh)
    request_git_diff(app, copy.path, copy.rel_path,
                     requests.unstage ? DiffIndexChange::Unstage
                     : requests.stage ? DiffIndexChange::Stage
                                      : DiffIndexChange::None);
  if (requests.open_file) open_path(app, copy.path);
}

}  // namespace tarn
