// The editor's view of a document: which visual row each line takes, where the view is
// scrolled, how the caret moves between rows. No ImGui here.
//
// Rows with word wrap. Laying out a 20 MiB text whole would cost a frame's budget many times
// over, so the row index keeps, per line, either the exact row count (once the line has been
// laid out, which happens when it is drawn or the caret passes it) or an estimate from its
// byte length, and sums them per block of lines. Lines become exact as they are shown; the
// scroll position is anchored on a line (not on an absolute row), so correcting an estimate
// above the view never moves what is on screen. Texts up to EXACT_ROWS_LIMIT are laid out
// exactly at once. Without wrap a line is one row and no index is kept.
//
// Everything is whole rows plus a point offset into the top row: a million-line text scrolls
// to its end without drift.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "document/document.h"
#include "editor/editor_cursor_info.h"
#include "editor/editor_layout.h"
#include "editor/editor_state.h"

namespace tarn {

inline constexpr size_t EXACT_ROWS_LIMIT = 256 * 1024;  // bytes
inline constexpr size_t ROW_BLOCK = 1024;               // lines per block of the row index

struct VisualRow {
  size_t line = 0;
  size_t subrow = 0;
  friend bool operator==(const VisualRow&, const VisualRow&) = default;
};

struct CaretSpot {
  size_t line = 0;
  size_t subrow = 0;
  uint64_t col = 0;
};

struct EditorViewCache {
  LayoutParams params;
  bool valid = false;
  // The document the cache was built for (revisions of two documents may be equal).
  DocumentId document;
  uint64_t revision = 0;
  size_t line_count = 0;
  std::unordered_map<size_t, LineLayout> layouts;  // lines laid out lately
  // Row index (word wrap only): rows per line with EXACT_ROWS set once exact; block sums.
  static constexpr uint32_t EXACT = 0x80000000u;
  std::vector<uint32_t> rows;
  struct Block {
    size_t lines = 0;
    uint64_t rows = 0;
  };
  std::vector<Block> blocks;
  uint64_t widest_cells = 0;  // widest line laid out so far (horizontal scroll extent)
  CursorInfoCache cursor_info;
  // Where the widget drew this editor last, in screen points: column 0's left edge, the top
  // row's top edge, the row and cell sizes, the text area and the whole widget's left edge.
  // For tests and tools.
  struct Geometry {
    float text_left = 0, top_y = 0, row_h = 0, cell_w = 0;
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    float widget_left = 0;
    float fold_left = 0;  // the fold column's left edge; 0 without one
    bool valid = false;
  } geometry;
};

EditorViewCache& editor_view_cache(EditorState& state);

// Brings the cache in step with the document and the layout parameters; what changed outside
// the editor's own edits is laid out again.
void view_sync(EditorViewCache& cache, const Document& doc, const LayoutParams& params);
// Called right after the editor changed the text itself (lines [first_line, first_line +
// removed_lines] became [first_line, first_line + inserted_lines]); keeps the rest of the cache.
void view_note_edit(EditorViewCache& cache, const Document& doc, uint64_t revision_before, size_t first_line,
                    size_t removed_lines, size_t inserted_lines);

const LineLayout& view_layout(EditorViewCache& cache, const Document& doc, size_t line);
// Rows of a line: exact when laid out, else the estimate.
size_t view_line_rows(EditorViewCache& cache, const Document& doc, size_t line);
uint64_t view_row_of_line(EditorViewCache& cache, const Document& doc, size_t line);
uint64_t view_total_rows(EditorViewCache& cache, const Document& doc);
VisualRow view_row_at(EditorViewCache& cache, const Document& doc, uint64_t row);
uint64_t view_absolute_row(EditorViewCache& cache, const Document& doc, VisualRow row);
// Moves `delta` rows (clamped to the text); returns how many rows it moved (signed).
int64_t view_step_rows(EditorViewCache& cache, const Document& doc, VisualRow& row, int64_t delta);

CaretSpot view_caret_spot(EditorViewCache& cache, const Document& doc, size_t pos);
size_t view_pos_at(EditorViewCache& cache, const Document& doc, VisualRow row, double col);

// ---- scrolling (EditorState's top_line / top_subrow / top_offset) ------------------------------
VisualRow view_top(const EditorState& state);
// Keeps the top row inside the text: at most the last row may sit at the top of the view.
void view_clamp_scroll(EditorViewCache& cache, const Document& doc, EditorState& state, float row_h);
void view_scroll_pixels(EditorViewCache& cache, const Document& doc, EditorState& state, double pixels, float row_h);
void view_scroll_to_row(EditorViewCache& cache, const Document& doc, EditorState& state, uint64_t row);
// Scrolls the least so that `row` with `margin` points above and below is in a view of
// `view_h` points.
void view_reveal_row(EditorViewCache& cache, const Document& doc, EditorState& state, VisualRow row, float row_h,
                     float view_h, float margin);
// Horizontal: keeps cells [col, col + 1] with `margin` points around inside the view.
void view_reveal_x(EditorState& state, double x, float cell_w, float view_w, float margin);

// Moves the caret `delta` rows up (negative) or down, keeping the preferred column; past the
// first or last row it goes to the start or end of the text.
size_t view_move_vertical(EditorViewCache& cache, const Document& doc, EditorState& state, int64_t delta);

}  // namespace tarn
