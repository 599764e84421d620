#include "document/document.h"

#include <atomic>
#include <type_traits>

#include "core/utf8.h"

namespace tarn {

DocumentId next_document_id() {
  // The one process-wide counter: ids must stay unique across every document the process
  // makes, in whatever AppState or thread.
  static std::atomic<uint64_t> next{1};
  return DocumentId{next.fetch_add(1, std::memory_order_relaxed)};
}

// A copy would be a second document under the same id.
static_assert(!std::is_copy_constructible_v<Document>);

Document new_untitled_document() { return Document{}; }

const std::string& saved_text_of(const Document& doc) { return doc.saved_is_text ? doc.text : doc.saved_text; }

std::string document_title(const Document& doc) {
  if (const auto* diff = std::get_if<DiffPayload>(&doc.kind)) return "Diff: " + diff->rel_path;
  if (!doc.path) return "untitled";
  // The last component that names something: "a/b/" and "a/b/." end in "b"; "a/.." and "/"
  // end in no name at all.
  std::string last;
  bool named = false;
  for (const auto& part : *doc.path) {
    const std::string& p = part.native();
    if (p.empty() || p == ".") continue;
    last = p;
    named = p != ".." && !(part == doc.path->root_directory() || part == doc.path->root_name());
  }
  return named ? utf8_lossy(last) : "untitled";
}

}  // namespace tarn

namespace tarn {

std::optional<size_t> document_position(const std::vector<Document>& documents, DocumentId id) {
  for (size_t i = 0; i < documents.size(); ++i)
    if (documents[i].id == id) return i;
  return std::nullopt;
}

Document* find_document(std::vector<Document>& documents, DocumentId id) {
  auto at = document_position(documents, id);
  return at ? &documents[*at] : nullptr;
}

const Document* find_document(const std::vector<Document>& documents, DocumentId id) {
  auto at = document_position(documents, id);
  return at ? &documents[*at] : nullptr;
}

}  // namespace tarn
