// An unmodified text document as the folding code sees one: saved text equal to the text, its
// language set and its lines and fold regions computed. Header-only, so tests that link only
// the folding library can use it.
#pragma once
#include <string>

#include "document/document_edit.h"
#include "folding/fold_regions.h"

namespace tarn::test {

inline Document text_document(std::string text, std::string language) {
  Document doc = new_untitled_document();
  doc.language = std::move(language);
  set_saved_text(doc, text);
  set_document_text(doc, std::move(text));
  recompute_document_lines(doc);
  return doc;
}

}  // namespace tarn::test
