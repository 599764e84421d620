#include "window/open_path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "core/atomic_save.h"
#include "core/files.h"
#include "core/path_key.h"
#include "core/utf8.h"
#include "core/visible_name.h"
#include "document/document_edit.h"
#include "viewers/image_decode.h"
#include "viewers/image_header.h"
#include "syntax/language.h"
#include "viewers/pdf_page_size.h"
#include "viewers/picture_load.h"
#include "folding/fold_regions.h"
#include "window/app_state.h"
#include "window/session.h"
#include "window/background_dialogs.h"

namespace tarn {
namespace {

std::string too_large(uint64_t size) { return "file too large (" + std::to_string(size / 1048576) + " MB)"; }

// Reads the whole regular file within `limit`, after the size the metadata gave was checked.
Result<std::string> read_within(const std::filesystem::path& path, const FileInfo& info, uint64_t limit) {
  if (info.size > limit) return make_error(too_large(info.size));
  uint64_t seen = 0;
  auto bytes = read_regular_file(path, limit, &seen);
  if (!bytes && bytes.error() == "file too large") return make_error(too_large(seen));
  return bytes;
}

Result<Document> open_text(const std::filesystem::path& path, const FileInfo& info, LanguageTiming timing,
                           bool& lossy) {
  auto bytes = read_within(path, info, TEXT_FILE_LIMIT);
  if (!bytes) return make_error(bytes.error());
  // A save killed between naming its temporary and the rename left it beside the file; it
  // goes now rather than at the file's next save.
  remove_stale_temporaries(path);
  bool valid = is_valid_utf8(*bytes);
  lossy = !valid;
  std::string text = valid ? std::move(bytes).value() : utf8_lossy(*bytes);
  Document doc = new_untitled_document();
  doc.path = path;
  if (timing == LanguageTiming::Now) {
    doc.language = detect_language(path, text);
    if (doc.language == "Markdown") doc.markdown_mode = MarkdownMode::Split;
  } else {
    doc.language_pending = true;
    doc.pending_opens_split = true;
  }
  set_text_as_saved(doc, std::move(text));
  doc.read_only = !valid;
  doc.modified_time = info.modified;
  recompute_document_lines(doc);
  return doc;
}

// A raster picture up to this size is also checked whole before the helper starts (its frames,
// a PNG cut short); a larger one is read by the helper alone, which checks it whole itself, so
// opening never reads hundreds of MiB in the frame.
inline constexpr uint64_t PICTURE_CHECKED_WHOLE_AT_OPEN = 16ull * 1024 * 1024;

// Checks what byte parsing can refuse at once, then hands the decoding to the helper, which
// reads the file itself; the document shows it is loading until a frame takes the outcome
// (window/document_pane.h: settle_viewer_openings).
Result<ImageView> start_image(OpenKind kind, const std::filesystem::path& path, const FileInfo& info,
                              const GuiContextRef& ctx) {
  const bool svg = kind == OpenKind::Svg;
  // A picture shows what it is in its first bytes: a file that is none, or declares more pixels
  // than are ever decoded, is refused before it is read whole.
  auto prefix = read_regular_file_prefix(path, PICTURE_PREFIX_BYTES);
  if (!prefix) return make_error(prefix.error());
  if (!svg) {
    if (auto refused = picture_prefix_error(*prefix)) return make_error(*refused);
    if (info.size <= PICTURE_CHECKED_WHOLE_AT_OPEN) {
      auto bytes = read_within(path, info, VIEWER_FILE_LIMIT);
      if (!bytes) return make_error(bytes.error());
      if (auto format = checked_picture_format(*bytes); !format) return make_error(format.error());
    }
  }
  const PictureKind picture = svg ? PictureKind::Svg : kind == OpenKind::Gif ? PictureKind::Animated : PictureKind::Still;
  PictureLoadRequest request;
  request.command = picture_decoder_command(picture);
  request.file = path;
  request.file_limit = VIEWER_FILE_LIMIT;
  auto load = start_picture_load(std::move(request), ctx);
  if (!load) return make_error(load.error());
  ImageView view;
  view.is_svg = svg;
  view.loading = std::move(load).value();
  return view;
}

Result<PdfView> open_pdf(const std::filesystem::path& path, const GuiContextRef& ctx) {
  PdfRenderRequest request{pdf_helper_command()};
  request.file = path;
  request.file_limit = VIEWER_FILE_LIMIT;
  return start_pdf_view(std::move(request), ctx);
}

Result<Document> open_viewer(const std::filesystem::path& path, const FileInfo& info, OpenKind kind,
                             const GuiContextRef& ctx) {
  if (info.size > VIEWER_FILE_LIMIT) return make_error(too_large(info.size));
  Document doc = new_untitled_document();
  if (kind == OpenKind::Pdf) {
    if (!info.is_regular) return make_error(info.is_directory ? system_error_text(EISDIR) : "not a regular file");
    auto pdf = open_pdf(path, ctx);
    if (!pdf) return make_error(pdf.error());
    doc.kind = std::move(pdf).value();
    doc.language = "PDF";
  } else {
    auto image = start_image(kind, path, info, ctx);
    if (!image) return make_error(image.error());
    doc.kind = std::move(image).value();
    doc.language = "Image";
  }
  doc.path = path;
  doc.read_only = true;
  doc.modified_time = info.modified;
  return doc;
}

void remember_recent(AppState& app, const std::filesystem::path& path) {
  auto& recent = app.recent.files;
  recent.erase(std::remove_if(recent.begin(), recent.end(), [&](const auto& p) { return same_path(p, path); }),
               recent.end());
  recent.insert(recent.begin(), path);
  if (recent.size() > RECENT_FILES_LIMIT) recent.resize(RECENT_FILES_LIMIT);
}

}  // namespace

Result<PdfView> start_pdf_view(PdfRenderRequest request, const GuiContextRef& ctx) {
  auto [sender, receiver] = make_channel<PdfPageMessage>();
  auto window = start_pdf_renderer(std::move(request), std::move(sender), ctx);
  if (!window) return make_error(window.error());
  PdfView view;
  view.opening = true;
  view.window = std::move(window).value();
  view.receiver = std::make_shared<Receiver<PdfPageMessage>>(std::move(receiver));
  return view;
}

std::optional<std::string> path_extension(const std::filesystem::path& path) {
  std::string name = path.filename().native();
  if (name == "..") return std::nullopt;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string ext = utf8_lossy(std::string_view(name).substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

OpenKind open_kind(const std::filesystem::path& path) {
  std::optional<std::string> ext = path_extension(path);
  if (!ext) return OpenKind::Text;
  if (*ext == "pdf") return OpenKind::Pdf;
  if (*ext == "svg") return OpenKind::Svg;
  if (*ext == "gif") return OpenKind::Gif;
  static const char* const raster[] = {"png", "jpg", "bmp", "ico", "tif", "jpeg", "webp", "tiff"};
  for (const char* r : raster)
    if (*ext == r) return OpenKind::Image;
  return OpenKind::Text;
}

void open_path(AppState& app, const std::filesystem::path& given, LanguageTiming timing) {
  const std::filesystem::path path = canonical_or_same(given);
  remember_recent(app, path);

  for (const Document& d : app.documents) {
    if (!d.is_diff() && d.path && same_path(*d.path, path)) {
      app.active_document = d.id;
      return;
    }
  }
  auto fail = [&](const std::string& why) {
    app.status_message = "Cannot open " + visible_name(path.native()) + ": " + why;
  };
  auto info = file_info(path);
  if (!info) return fail(info.error());
  const OpenKind kind = open_kind(path);
  bool lossy = false;
  Result<Document> built =
      kind == OpenKind::Text ? open_text(path, *info, timing, lossy) : open_viewer(path, *info, kind, app.repaint_handle);
  if (!built) return fail(built.error());

  // A picture or PDF that turns out not to open gives the tab back to the one active now.
  if (!built->is_text()) built->active_before = app.active_document;
  // A fresh untitled tab gives way to the file rather than staying beside it.
  if (app.documents.size() == 1 && !app.documents[0].path && app.documents[0].text.empty()) app.documents.clear();
  app.documents.push_back(std::move(built).value());
  drop_closed_editor_states(app.editors, app.documents);
  app.active_document = app.documents.back().id;
  if (lossy) app.status_message = "Non-UTF-8 file opened read-only";
  save_session(app);
}

void detect_pending_languages(AppState& app) {
  for (Document& doc : app.documents) {
    if (!doc.language_pending) continue;
    doc.language_pending = false;
    doc.language = detect_language(doc.path, doc.text);
    if (doc.pending_opens_split && doc.language == "Markdown" && doc.markdown_mode == MarkdownMode::Source)
      doc.markdown_mode = MarkdownMode::Split;
    // The regions found as plain text give way to the language's own.
    if (doc.language != "Plain Text") doc.fold_regions_due = std::chrono::steady_clock::now();
  }
}

void open_file_dialog(AppState& app) { ask_open_files(app); }

}  // namespace tarn
