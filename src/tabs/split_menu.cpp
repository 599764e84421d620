#include "tabs/split_menu.h"
#include "core/visible_name.h"
#include "folding/folding.h"

namespace tarn {

std::string split_pane_label(const Document& doc) {
  std::string label = "\u25EB ";
  if (is_modified(doc)) label += "\u25CF ";
  return label + visible_name(document_title(doc));
}

std::vector<SplitMenuRow> split_menu_rows(const std::vector<Document>& documents, size_t active_document,
                                          size_t split_index) {
  std::vector<SplitMenuRow> rows;
  for (size_t i = 0; i < documents.size(); ++i) {
    if (i == active_document) continue;
    rows.push_back({i, visible_name(document_title(documents[i])), i == split_index});
  }
  return rows;
}

}  // namespace tarn
