#include "window/document_pane.h"

#include "core/utf8.h"
#include "window/app_state.h"
#include "window/background_git.h"
#include "window/open_path.h"

namespace tarn {
namespace {

// The status line of a viewer document whose file could not be shown.
std::string cannot_open_text(const Document& doc, const std::string& why) {
  return "Cannot open " + (doc.path ? utf8_lossy(doc.path->native()) : document_title(doc)) + ": " + why;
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

size_t settle_pdf_pages(AppState& app, size_t index, const TextureUpload& upload) {
  if (index >= app.documents.size()) return 0;
  Document& doc = app.documents[index];
  auto* view = std::get_if<PdfView>(&doc.kind);
  if (!view) return 0;
  const bool was_opening = view->opening;
  const size_t taken = drain_pdf_channel(*view, upload);
  if (was_opening && view->error)
    app.status_message = cannot_open_text(doc, *view->error);
  return taken;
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
