// FIXME(opening step): images, SVG, PDF and the open dialog come with the opening step; this
// body opens text files only.
#include "documents/open_path.h"

#include <algorithm>

#include "core/files.h"
#include "core/path_key.h"
#include "core/utf8.h"
#include "documents/document_edit.h"
#include "documents/language.h"
#include "folding/fold_regions.h"
#include "main/app_state.h"
#include "main/session.h"

namespace tarn {

void open_path(AppState& app, const std::filesystem::path& given) {
  std::filesystem::path path = canonical_or_same(given);
  auto& recent = app.recent_files;
  // Erasing the path before inserting it in front keeps it listed once. This happens before the
  // file is read, so a path that then fails to open is listed too.
  recent.erase(std::remove_if(recent.begin(), recent.end(), [&](const auto& p) { return same_path(p, path); }),
               recent.end());
  recent.insert(recent.begin(), path);
  if (recent.size() > 20) recent.resize(20);

  // A path already open only activates its tab; the file is not read again. Diffs are passed over
  // even when their path matches.
  for (size_t i = 0; i < app.documents.size(); ++i) {
    const Document& d = app.documents[i];
    if (!d.is_diff() && d.path && same_path(*d.path, path)) {
      app.active_document = i;
      return;
    }
  }
  auto fail = [&](const std::string& why) {
    app.status_message = "Cannot open " + utf8_lossy(path.native()) + ": " + why;
  };
  // The time is taken before the bytes, so a write landing between the two leaves the document
  // with the older time.
  auto info = file_info(path);
  if (!info) return fail(info.error());
  uint64_t size = 0;
  auto bytes = read_regular_file(path, TEXT_FILE_LIMIT, &size);
  if (!bytes) {
    if (bytes.error() == "file too large") return fail("file too large (" + std::to_string(size / 1048576) + " MB)");
    return fail(bytes.error());
  }
  Document doc = new_untitled_document();
  // Checked before the bytes are moved out on the next line.
  bool valid = is_valid_utf8(*bytes);
  std::string text = valid ? std::move(*bytes) : utf8_lossy(*bytes);
  doc.language = detect_language(path, text);
  if (doc.language == "Markdown") doc.markdown_mode = MarkdownMode::Split;
  doc.path = path;
  // The saved copy is set first, because the next call moves `text` away. Both are equal, so the
  // document starts unmodified.
  set_saved_text(doc, text);
  set_document_text(doc, std::move(text));
  // A lossy conversion no longer matches the file's bytes; save_document refuses read-only
  // documents, so it cannot overwrite them.
  doc.read_only = !valid;
  doc.modified_time = info->modified;
  recompute_document_lines(doc);

  // A lone empty document without a path gives up its place to the opened file.
  if (app.documents.size() == 1 && !app.documents[0].path && app.documents[0].text.empty()) app.documents.clear();
  app.documents.push_back(std::move(doc));
  app.active_document = app.documents.size() - 1;
  if (!valid) app.status_message = "Non-UTF-8 file opened read-only";
  save_session(app);
}

void open_file_dialog(AppState&) {}

}  // namespace tarn
