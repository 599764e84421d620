/*
 * Makes untitled documents, titles them for display, and tells whether a document differs from its
 * saved copy, caching that answer per revision.
 */
#include "documents/document.h"

#include "core/utf8.h"
#include "folding/folding.h"

namespace tarn {

Document new_untitled_document() { return Document{}; }

bool is_modified(const Document& doc) {
  if (doc.modified_cache_revision == doc.revision) return doc.modified_cache;
  bool modified;
  // With nothing folded the buffer is the whole text; otherwise placeholders must be expanded
  // first, or folding alone would count as a change.
  if (doc.folded_blocks.empty()) modified = doc.text != doc.saved_text;
  else modified = expanded_text(doc) != doc.saved_text;
  doc.modified_cache = modified;
  doc.modified_cache_revision = doc.revision;
  return modified;
}

std::string document_title(const Document& doc) {
  if (const auto* diff = std::get_if<DiffPayload>(&doc.kind)) return "Diff: " + diff->rel_path;
  if (doc.path) {
    auto name = doc.path->filename();
    const std::string& n = name.native();
    if (!n.empty() && n != "." && n != "..") return utf8_lossy(n);
  }
  return "untitled";
}

}  // namespace tarn
