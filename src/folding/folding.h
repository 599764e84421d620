// Folding: a folded block's lines are replaced in the text by one placeholder line and kept on
// the document's fold stack; expanded_text puts every block back. No ImGui here.
//
// Each block remembers where its placeholder line stands (FoldedBlock::anchor/host): in the
// text, or inside the hidden text of a block folded after it. The fold operations and the edit
// helpers of document_edit.h keep that up to date, so identical placeholder lines never get
// mixed up; when it is lost (an edit the caller did not announce), the line is looked for near
// `start_line + 1`. A block whose placeholder lies inside a later block's hidden text stays on
// the stack until that block is unfolded: its lines are never dropped.
//
// Fold all, unfold all and expanded_text are linear in the size of the text and the hidden
// texts, however many blocks there are.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.h"

namespace tarn {


// The placeholder line (without its line feed): indent + 4 spaces, then the comment.
std::string fold_placeholder(size_t indent, size_t hidden_lines);

// Pure: the new text and the block, or none when the region cannot be folded (start not before
// end, or the text has fewer than end_line lines). The whole text is rebuilt from its lines, so
// "\r\n" line ends come out as "\n".
std::optional<std::pair<std::string, FoldedBlock>> fold_block(std::string_view text, const FoldRegion& region);

// Folds `regions` into the document one after the other, each on the text the ones before left
// (fold_block's rules), pushing a block for every fold that hides something. Returns how many
// folded. Does not recompute the lines.
size_t fold_regions_into(Document& doc, const std::vector<FoldRegion>& regions);

// Unfolds block `block_index` of the fold stack: its placeholder line is replaced by its hidden
// lines. A block whose placeholder is nowhere any more is dropped (with the blocks hidden inside
// it). A block whose placeholder lies inside a later block's hidden text stays; returns false
// then (and for a bad index), true when the stack changed. Does not recompute the lines.
bool unfold_block(Document& doc, size_t block_index);

// True when the expanded text differs from the saved text. Cached per revision.
// Lives here because it compares the expanded text.
bool is_modified(const Document& doc);

// The text with every block put back, newest first. Linear.
std::string expanded_text(const Document& doc);
// expanded_text(doc) == other, without building the expanded text.
bool expanded_text_equals(const Document& doc, std::string_view other);

// A placeholder line is atomic: before an edit of bytes [from, to] of the text (closed range:
// an insertion at either end of the line, or removing the line feed next to it, counts), every
// folded block whose placeholder line the range touches is unfolded. Returns true when the text
// changed; the caller then re-reads its positions (and may call again for the new range, which
// can touch blocks that came back from inside the unfolded ones), and cuts its undo history.
bool unfold_blocks_touching(Document& doc, size_t from, size_t to);

// Whether a block of the fold stack starts on `line` (for the fold column's markers). Cached
// per revision: O(log blocks) per call.
bool is_folded_line(const Document& doc, size_t line);


}  // namespace tarn
