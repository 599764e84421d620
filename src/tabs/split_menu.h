// What the split pane's header shows: its label and the rows of its document menu. No ImGui here.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "document/document.h"

namespace tarn {

// "◫ ", then "● " when the document has unsaved changes, then its title.
std::string split_pane_label(const Document& doc);

struct SplitMenuRow {
  DocumentId document;
  std::string title;  // document_title, without the modified marker
  bool selected = false;
  friend bool operator==(const SplitMenuRow&, const SplitMenuRow&) = default;
};

// One row per document in tab order, except the active one; the row of `shown` is selected.
std::vector<SplitMenuRow> split_menu_rows(const std::vector<Document>& documents, DocumentId active,
                                          DocumentId shown);

}  // namespace tarn
