#include "document/save_close.h"

#include "core/files.h"
#include "core/path_key.h"
#include "core/utf8.h"
#include "core/visible_name.h"
#include "document/document_edit.h"

namespace tarn {
namespace {

std::optional<FileTime> modified_time_now(const std::filesystem::path& path) {
  auto info = file_info(path);
  return info ? info->modified : std::nullopt;
}

}  // namespace

SaveOutcome write_document(Document& doc, const std::filesystem::path& target, std::string expanded) {
  if (doc.read_only) return SaveOutcome{false, false, "File is read-only"};
  // Atomic: a failed write leaves the old file whole, and an existing file keeps its mode.
  if (Status s = save_file_atomic(target, expanded); !s) return SaveOutcome{false, false, "Save failed: " + s.error()};
  set_saved_text(doc, std::move(expanded));
  bool path_changed = !doc.path || !same_path(*doc.path, target);
  doc.path = target;
  doc.modified_time = modified_time_now(target);
  doc.changed_on_disk = false;
  doc.failed_reload_time.reset();
  return SaveOutcome{true, path_changed, "Saved " + visible_name(target.native())};
}

bool reload_text_from_disk(Document& doc, uint64_t limit) {
  if (!doc.path) return false;
  // A file that cannot be read or is not UTF-8 changes nothing: the bar stays, so the user can
  // still keep the local changes.
  auto bytes = read_regular_file(*doc.path, limit);
  if (!bytes || !is_valid_utf8(*bytes)) return false;
  // The fold stack holds text of the old buffer (unfolding would put it back into the new one):
  // set_text_as_saved drops it, and keeps the text once, as its own saved copy.
  set_text_as_saved(doc, std::move(bytes).value());
  doc.changed_on_disk = false;
  doc.modified_time = modified_time_now(*doc.path);
  doc.failed_reload_time.reset();
  return true;
}

void mark_local_changes_kept(Document& doc) {
  doc.changed_on_disk = false;
  if (doc.path) doc.modified_time = modified_time_now(*doc.path);
}

}  // namespace tarn
