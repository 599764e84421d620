#include "window/document_pane.h"

#include <vector>

#include "core/visible_name.h"
#include "window/app_state.h"
#include "window/background_git.h"
#include "window/document_actions.h"
#include "window/open_path.h"

namespace tarn {
namespace {

// The status line of a viewer document whose file could not be shown, as open_path words it.
std::string cannot_open_text(const Document& doc, const std::string& why) {
  return "Cannot open " + (doc.path ? visible_name(doc.path->native()) : document_title(doc)) + ": " + why;
}

}  // namespace

void settle_picture_load(AppState& app, size_t index) {
  if (index >= app.documents.size()) return;
  Document& doc = app.documents[index];
  auto* view = std::get_if<ImageView>(&doc.kind);
  if (!view || !view->loading) return;
  std::optional<Result<DecodedPicture>> outcome = view->loading->try_take();
  if (!outcome) return;
  view->loading.reset();
  if (!*outcome) {
    view->error = outcome->error();
    app.status_message = cannot_open_text(doc, *view->error);
    return;
  }
  DecodedPicture picture = std::move(*outcome).value();
  view->width = picture.width;
  view->height = picture.height;
  for (DecodedFrame& f : picture.frames) {
    view->total_duration += f.delay;
    view->frames.push_back(ImageFrame{std::move(f.image), f.delay});
  }
  view->started = std::chrono::steady_clock::now();
}

void settle_pdf_openings(AppState& app) {
  struct Failed {
    DocumentId document;
    std::optional<DocumentId> active_before;
    std::string status;
  };
  std::vector<Failed> failed;
  for (Document& doc : app.documents) {
    auto* view = std::get_if<PdfView>(&doc.kind);
    if (view && take_pdf_opening(*view) && view->error)
      failed.push_back({doc.id, view->active_before, cannot_open_text(doc, *view->error)});
  }
  for (const Failed& f : failed) {
    const bool was_active = app.active_document == f.document;
    close_document(app, f.document);
    if (was_active && f.active_before && find_document(app, *f.active_before)) app.active_document = *f.active_before;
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
