// FIXME(document model step): folding bodies come with the document model.
#include "folding/folding.h"

#include "main/app_state.h"

namespace tarn {

std::string fold_placeholder(size_t indent, size_t hidden_lines) {
  return std::string(indent + 4, ' ') + "/* \u22EF " + std::to_string(hidden_lines) + " lines folded \u22EF */";
}
std::optional<std::pair<std::string, FoldedBlock>> fold_block(std::string_view, const FoldRegion&) { return std::nullopt; }
void unfold_block(Document&, size_t) {}
std::string expanded_text(const Document& doc) { return doc.text; }
bool unfold_blocks_touching(Document&, size_t, size_t) { return false; }
void fold_at_cursor(AppState&) {}
void unfold_at_cursor(AppState&) {}
void fold_all(AppState&) {}
void unfold_all(AppState&) {}

}  // namespace tarn
