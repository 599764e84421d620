/*
 * Builds the split header's label and menu rows from the documents, passing titles through the
 * same visible-name conversion.
 */
#include "tabs/split_menu.h"
#include "core/visible_name.h"
#include "folding/folding.h"

namespace tarn {

std::string split_pane_label(const Document& doc) {
  std::string label = "\u25EB ";
  if (is_modified(doc)) label += "\u25CF ";
  return label + visible_name(document_title(doc));
}

std::vector<SplitMenuRow> split_menu_rows(const std::vector<Document>& documents, DocumentId active,
                                          DocumentId shown) {
  std::vector<SplitMenuRow> rows;
  for (const Document& doc : documents) {
    // When the shown document is also the active one, it gets no row, so no row is selected.
    if (doc.id == active) continue;
    rows.push_back({doc.id, visible_name(document_title(doc)), doc.id == shown});
  }
  return rows;
}

}  // namespace tarn
