// The fold commands on the active document and the fold column's click. Every change of the
// fold stack cuts the editor's undo history: undo must never replay edits across a fold.
#include <optional>
#include <string>
#include <vector>

#include "document/document_edit.h"
#include "folding/fold_locate.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "window/app_state.h"
#include "window/document_actions.h"
#include "window/fold_commands.h"

namespace tarn {
namespace {

// The first block (oldest first) that starts on `line` and can be unfolded now: one hidden
// inside a later block's text cannot, and is passed over.
std::optional<size_t> unfoldable_block_at(const Document& doc, size_t line) {
  std::vector<FoldLocation> locations;
  for (size_t k = 0; k < doc.folded_blocks.size(); ++k) {
    if (doc.folded_blocks[k].start_line != line) continue;
    if (locations.empty()) locations = locate_fold_blocks(doc);
    if (locations[k].kind != FoldLocation::Kind::Nested) return k;
  }
  return std::nullopt;
}

// Folds one region of the document; true when something was hidden.
bool fold_one(AppState& app, Document& doc, const FoldRegion& region) {
  if (fold_regions_into(doc, std::vector<FoldRegion>{region}) == 0) return false;
  recompute_document_lines(doc);
  cut_undo_history(app, doc.id);
  return true;
}

bool unfold_one(AppState& app, Document& doc, size_t block) {
  if (!unfold_block(doc, block)) return false;
  recompute_document_lines(doc);
  cut_undo_history(app, doc.id);
  return true;
}

}  // namespace

void fold_column_click(AppState& app, DocumentId document, size_t line) {
  Document* found = find_document(app, document);
  if (!found) return;
  Document& doc = *found;
  if (auto block = unfoldable_block_at(doc, line)) {
    if (unfold_one(app, doc, *block)) app.status_message = "Unfolded block at line " + std::to_string(line);
    return;
  }
  ensure_fold_regions(doc);  // a large text's regions may still be waiting for its edits to settle
  for (const FoldRegion& region : doc.fold_regions) {
    if (region.start_line != line) continue;
    FoldRegion copy = region;  // folding rebuilds the region list
    if (fold_one(app, doc, copy)) app.status_message = "Folded block at line " + std::to_string(line);
    return;
  }
}

void fold_at_cursor(AppState& app) {
  Document& doc = app.active();
  ensure_fold_regions(doc);
  size_t line = app.cursor_info.line;
  const FoldRegion* smallest = nullptr;
  for (const FoldRegion& r : doc.fold_regions) {
    if (r.start_line > line || line > r.end_line) continue;
    if (!smallest || r.end_line - r.start_line < smallest->end_line - smallest->start_line) smallest = &r;
  }
  if (!smallest) return;
  FoldRegion target = *smallest;
  for (const FoldRegion& r : doc.fold_regions) {
    if (r.start_line == smallest->start_line) {
      target = r;
      break;
    }
  }
  if (fold_one(app, doc, target))
    app.status_message = "Folded block at line " + std::to_string(target.start_line);
}

void unfold_at_cursor(AppState& app) {
  Document& doc = app.active();
  size_t line = app.cursor_info.line;
  if (auto block = unfoldable_block_at(doc, line)) {
    if (unfold_one(app, doc, *block))
      app.status_message = "Unfolded block at line " + std::to_string(line);
    return;
  }
  if (doc.folded_blocks.empty()) return;
  // The newest block is never inside another one, so this always unfolds (or drops) it.
  if (unfold_one(app, doc, doc.folded_blocks.size() - 1)) app.status_message = "Unfolded block";
}

void fold_all(AppState& app) {
  Document& doc = app.active();
  ensure_fold_regions(doc);
  // Last region first, each with the line numbers it had before any of these folds.
  std::vector<FoldRegion> regions(doc.fold_regions.rbegin(), doc.fold_regions.rend());
  if (fold_regions_into(doc, regions) > 0) cut_undo_history(app, doc.id);
  recompute_document_lines(doc);
  app.status_message = "Folded all blocks";
}

void unfold_all(AppState& app) {
  Document& doc = app.active();
  if (!doc.folded_blocks.empty()) {
    // Unfolding newest first, one by one, ends in exactly the expanded text.
    std::string text = expanded_text(doc);
    doc.folded_blocks.clear();
    set_document_text(doc, std::move(text));
    cut_undo_history(app, doc.id);
  }
  recompute_document_lines(doc);
  app.status_message = "Unfolded all blocks";
}

}  // namespace tarn
