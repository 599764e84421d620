#include "document/document.h"

#include "core/utf8.h"

namespace tarn {

Document new_untitled_document() { return Document{}; }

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
