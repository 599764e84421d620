// Folding: a folded block's lines are replaced in the text by one placeholder line and kept on
// the document's fold stack; expanded_text puts every block back.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "documents/document.h"

namespace tarn {

struct AppState;

std::string fold_placeholder(size_t indent, size_t hidden_lines);
// The new text and the block, or none when the region cannot be folded.
std::optional<std::pair<std::string, FoldedBlock>> fold_block(std::string_view text, const FoldRegion& region);
// Unfolds the block at `block_index` of the document's fold stack.
void unfold_block(Document& doc, size_t block_index);
std::string expanded_text(const Document& doc);
// A placeholder line is atomic: before an edit of bytes [from, to] of the text, every folded
// block whose placeholder line the range touches is unfolded. Returns true when the text
// changed (the caller then re-reads its positions).
bool unfold_blocks_touching(Document& doc, size_t from, size_t to);

void fold_at_cursor(AppState& app);
void unfold_at_cursor(AppState& app);
void fold_all(AppState& app);
void unfold_all(AppState& app);

}  // namespace tarn
