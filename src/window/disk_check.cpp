#include "window/disk_check.h"

#include "core/files.h"
#include "core/utf8.h"
#include "document/document_edit.h"
#include "window/open_path.h"
#include "document/save_close.h"
#include "folding/fold_regions.h"
#include "window/app_state.h"
#include "folding/folding.h"
#include "window/document_actions.h"

namespace tarn {
namespace {

// Puts the file's content in place of the document's text. False when the file cannot be
// read or is not UTF-8 (images and PDFs take this road too; their text stays as it is).
bool reload_unmodified(AppState& app, Document& doc, const FileTime& file_time) {
  // Viewer documents may be this large; a text document larger than that is refused too.
  if (!reload_text_from_disk(doc, VIEWER_FILE_LIMIT)) return false;
  // Undo would likewise restore the old file's text into the new one.
  cut_undo_history(app, doc.id);
  doc.modified_time = file_time;
  recompute_document_lines(doc);
  return true;
}

}  // namespace

void check_active_document_on_disk(AppState& app) {
  if (app.documents.empty()) return;
  Document& doc = app.active();
  if (!doc.path) return;
  auto info = file_info(*doc.path);
  if (!info || !info->modified) return;
  const FileTime file_time = *info->modified;
  if (!doc.modified_time) {
    doc.modified_time = file_time;
    return;
  }
  if (!(file_time > *doc.modified_time)) return;
  if (is_modified(doc)) {
    // modified_time stays: the flag holds until the user answers the bar.
    doc.changed_on_disk = true;
    return;
  }
  // The same file time failed before: reading it again cannot succeed, and a large image or
  // PDF would be read every frame.
  if (doc.failed_reload_time && *doc.failed_reload_time == file_time) return;
  if (!reload_unmodified(app, doc, file_time)) {
    doc.failed_reload_time = file_time;
    return;
  }
  app.status_message = "Reloaded " + document_title(doc) + " from disk";
}

}  // namespace tarn
