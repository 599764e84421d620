// Sections: the row index (estimates, exact counts, blocks) · syncing and edits · rows and
// positions · scrolling · caret moves.
#include "editor/editor_viewport.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_model.h"

namespace tarn {
namespace {

// Flag bit that marks a row count as measured by layout, not estimated. Stored counts are capped
// at EXACT - 1 to stay below it, and count_of strips it.
constexpr uint32_t EXACT = EditorViewCache::EXACT;
constexpr size_t LAYOUT_CACHE_MAX = 4096;  // lines kept laid out between frames
constexpr int64_t EXACT_STEP_LIMIT = 4096; // row moves up to this walk exact layouts

bool wrapped(const EditorViewCache& c) { return c.params.wrap_cells != 0; }

uint32_t count_of(uint32_t v) { return v & ~EXACT; }

// Takes a byte as a cell and rounds up: 81 bytes at wrap 40 give 3 rows, and an empty line gives
// 1. `wrap` must not be 0; the callers reach this only with wrapping on.
uint32_t estimate_rows(const Document& doc, size_t line, uint32_t wrap) {
  size_t bytes = editor_line_end(doc, line) - editor_line_begin(doc, line);
  uint64_t rows = (bytes + wrap - 1) / wrap;
  return static_cast<uint32_t>(std::clamp<uint64_t>(rows, 1, EXACT - 1));
}

// In the exact case the line is laid out only for its row count and width; the layout itself is
// not kept. Without `exact` the EXACT flag stays off, so view_layout can correct the count later.
uint32_t initial_rows(EditorViewCache& cache, const Document& doc, size_t line, bool exact) {
  if (!exact) return estimate_rows(doc, line, cache.params.wrap_cells);
  LineLayout lay = layout_line(editor_line_text(doc, line), cache.params);
  cache.widest_cells = std::max(cache.widest_cells, lay.width_cells);
  return static_cast<uint32_t>(std::min<size_t>(lay.rows(), EXACT - 1)) | EXACT;
}

// Splits over-full blocks and drops empty ones.
void rebalance_blocks(EditorViewCache& cache) {
  std::vector<EditorViewCache::Block> out;
  out.reserve(cache.blocks.size() + 1);
  // Index in cache.rows of the current block's first line. The row counts must already be in their
  // final order when this runs.
  size_t line = 0;
  for (const auto& b : cache.blocks) {
    if (b.lines == 0) continue;
    // Blocks may grow to twice ROW_BLOCK before they are cut, so small insertions seldom cause a
    // split. One line more gives two full blocks and a block of one line.
    if (b.lines <= 2 * ROW_BLOCK) {
      out.push_back(b);
      line += b.lines;
      continue;
    }
    for (size_t done = 0; done < b.lines; done += ROW_BLOCK) {
      EditorViewCache::Block nb;
      nb.lines = std::min(ROW_BLOCK, b.lines - done);
      for (size_t i = 0; i < nb.lines; ++i) nb.rows += count_of(cache.rows[line + done + i]);
      out.push_back(nb);
    }
    line += b.lines;
  }
  // The block searches index the last block without checking, so there must be at least one.
  if (out.empty()) out.push_back({});
  cache.blocks = std::move(out);
}

void rebuild_index(EditorViewCache& cache, const Document& doc) {
  size_t n = editor_line_count(doc);
  cache.blocks.clear();
  if (!wrapped(cache)) {
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<uint32_t>().swap(cache.rows);  // no index without wrap
    return;
  }
  cache.rows.assign(n, 0);
  // Small texts are laid out line by line now. Larger ones start from estimates, which become
  // exact as view_layout reaches their lines.
  bool exact = doc.text.size() <= EXACT_ROWS_LIMIT;
  for (size_t first = 0; first < n; first += ROW_BLOCK) {
    EditorViewCache::Block b;
    b.lines = std::min(ROW_BLOCK, n - first);
    for (size_t i = first; i < first + b.lines; ++i) {
      cache.rows[i] = initial_rows(cache, doc, i, exact);
      b.rows += count_of(cache.rows[i]);
    }
    cache.blocks.push_back(b);
  }
  if (cache.blocks.empty()) cache.blocks.push_back({});
}

// The block holding `line`, its first line and its first row.
struct BlockPos {
  size_t block = 0;
  size_t first_line = 0;
  uint64_t first_row = 0;
};

BlockPos find_block_of_line(const EditorViewCache& cache, size_t line) {
  BlockPos p;
  for (; p.block + 1 < cache.blocks.size(); ++p.block) {
    const auto& b = cache.blocks[p.block];
    if (line < p.first_line + b.lines) break;
    p.first_line += b.lines;
    p.first_row += b.rows;
  }
  return p;
}

void set_exact_rows(EditorViewCache& cache, size_t line, size_t rows) {
  if (!wrapped(cache) || line >= cache.rows.size()) return;
  uint32_t now = static_cast<uint32_t>(std::min<size_t>(rows, EXACT - 1));
  uint32_t old = cache.rows[line];
  if (old == (now | EXACT)) return;
  cache.rows[line] = now | EXACT;
  BlockPos p = find_block_of_line(cache, line);
  // Unsigned arithmetic wraps, so a shrinking count still works: going from 5 rows to 2 adds 2 - 5
  // modulo 2^64, which takes 3 off the total.
  cache.blocks[p.block].rows += static_cast<uint64_t>(now) - count_of(old);
}

// The parameters and the zeroed width must be set before rebuild_index, which lays out lines with
// those parameters and raises widest_cells.
void full_rebuild(EditorViewCache& cache, const Document& doc, const LayoutParams& params) {
  cache.params = params;
  cache.layouts.clear();
  cache.widest_cells = 0;
  rebuild_index(cache, doc);
  cache.revision = doc.revision;
  cache.document = doc.id;
  cache.line_count = editor_line_count(doc);
  cache.valid = true;
}

// `removed` and `inserted` count line breaks, so removed + 1 old lines are replaced by inserted +
// 1 new ones; a break typed inside a line turns one line into two. `doc` already holds the new
// text while cache.rows still describes the old one.
void splice_index(EditorViewCache& cache, const Document& doc, size_t first, size_t removed, size_t inserted) {
  // Take out the old lines' rows from their blocks (old numbering).
  size_t b = 0, block_first = 0;
  while (b + 1 < cache.blocks.size() && first >= block_first + cache.blocks[b].lines) {
    block_first += cache.blocks[b].lines;
    ++b;
  }
  size_t idx = first, left = removed + 1;
  for (; left > 0 && b < cache.blocks.size(); ++b) {
    auto& blk = cache.blocks[b];
    // The part of the old lines that lies in this block. With blocks of 100 lines, first 98 and 5
    // lines to take out, block 0 gives 2 and block 1 gives 3.
    size_t k = std::min(left, block_first + blk.lines - idx);
    for (size_t i = 0; i < k; ++i) blk.rows -= count_of(cache.rows[idx + i]);
    idx += k;
    left -= k;
    // Must come before the block shrinks, because the next block's start is still counted in old
    // line numbers.
    block_first += blk.lines;
    blk.lines -= k;
  }
  // Put in the new lines' rows: overwrite in place, then insert or erase only the difference,
  // so an edit inside one line moves nothing.
  bool exact = doc.text.size() <= EXACT_ROWS_LIMIT;
  std::vector<uint32_t> fresh(inserted + 1);
  uint64_t added = 0;
  for (size_t i = 0; i <= inserted; ++i) {
    fresh[i] = initial_rows(cache, doc, first + i, exact);
    added += count_of(fresh[i]);
  }
  const size_t old_n = removed + 1, new_n = inserted + 1, common = std::min(old_n, new_n);
  auto at = [&](size_t i) { return cache.rows.begin() + static_cast<long>(i); };
  std::copy(fresh.begin(), fresh.begin() + static_cast<long>(common), at(first));
  if (new_n > old_n) cache.rows.insert(at(first + common), fresh.begin() + static_cast<long>(common), fresh.end());
  else if (old_n > new_n) cache.rows.erase(at(first + common), at(first + old_n));
  // The new lines go to the block that now holds `first` (or the last one).
  size_t line = 0;
  // The old lines are already gone from the blocks, so `first` is now the place between the
  // remaining lines where the new ones belong.
  for (b = 0; b + 1 < cache.blocks.size(); ++b) {
    if (first < line + cache.blocks[b].lines) break;
    line += cache.blocks[b].lines;
  }
  cache.blocks[b].lines += inserted + 1;
  cache.blocks[b].rows += added;
  // The receiving block may now be over-full, and blocks inside the removed range may be empty.
  rebalance_blocks(cache);
}

// Number of line breaks in bytes [from, from + n) of the text.
size_t count_newlines(const std::string& text, size_t from, size_t n) {
  return static_cast<size_t>(std::count(text.begin() + static_cast<long>(from),
                                        text.begin() + static_cast<long>(from + n), '\n'));
}

}  // namespace

EditorViewCache& editor_view_cache(EditorState& state) {
  if (!state.view) state.view = std::make_shared<EditorViewCache>();
  return *state.view;
}

// ---- syncing and edits ---------------------------------------------------------------------------

void view_note_edit(EditorViewCache& cache, const Document& doc, uint64_t revision_before, size_t first_line,
                    size_t removed_lines, size_t inserted_lines) {
  if (!cache.valid || cache.revision != revision_before) return;  // view_sync rebuilds
  // The reported edit must lead to the line count the document now has and must lie inside the old
  // text. Otherwise the cache is marked invalid and the next view_sync rebuilds it.
  size_t expected = cache.line_count - removed_lines + inserted_lines;
  if (expected != editor_line_count(doc) || first_line + removed_lines >= cache.line_count) {
    cache.valid = false;
    return;
  }
  // Lines before the edit keep their layouts; lines after it move.
  std::unordered_map<size_t, LineLayout> kept;
  kept.reserve(cache.layouts.size());
  for (auto& [line, lay] : cache.layouts) {
    if (line < first_line) kept.emplace(line, std::move(lay));
    else if (line > first_line + removed_lines) kept.emplace(line - removed_lines + inserted_lines, std::move(lay));
  }
  cache.layouts = std::move(kept);
  if (wrapped(cache)) splice_index(cache, doc, first_line, removed_lines, inserted_lines);
  cache.revision = doc.revision;
  cache.document = doc.id;
  cache.line_count = expected;
}

void view_sync(EditorViewCache& cache, const Document& doc, const LayoutParams& params) {
  if (!cache.valid || !(cache.params == params) || cache.document != doc.id)
    return full_rebuild(cache, doc, params);
  // Dropping layouts costs only time: the exact row counts stay in cache.rows.
  if (cache.layouts.size() > LAYOUT_CACHE_MAX) cache.layouts.clear();
  if (cache.revision == doc.revision) return;
  // Which text changes happened since? None (a save, a fold stack change): nothing to do.
  // Exactly one: patch the lines it touched. More, or a log that does not reach back: rebuild.
  const TextChange* only = nullptr;
  size_t count = 0;
  for (const TextChange& ch : doc.changes)
    if (ch.revision > cache.revision) {
      only = &ch;
      ++count;
    }
  // A log shorter than TEXT_CHANGE_LOG is taken as complete. A full one must start no later than
  // the next revision: with the cache at 7, a first entry of 8 will do, but 9 could hide a change.
  bool log_reaches = doc.changes.size() < TEXT_CHANGE_LOG ||
                     (!doc.changes.empty() && doc.changes.front().revision <= cache.revision + 1);
  if (count == 0 && log_reaches && cache.line_count == editor_line_count(doc)) {
    cache.revision = doc.revision;
    return;
  }
  if (count == 1 && log_reaches && only->pos + only->inserted <= doc.text.size()) {
    size_t first = editor_line_of(doc, only->pos);
    size_t inserted = count_newlines(doc.text, only->pos, only->inserted);
    size_t now_lines = editor_line_count(doc);
    if (cache.line_count + inserted >= now_lines) {
      // The removed breaks follow from the line counts: 10 lines before, 2 breaks inserted and 11
      // lines now mean 1 was removed. The test above keeps this subtraction from wrapping.
      size_t removed = cache.line_count + inserted - now_lines;
      view_note_edit(cache, doc, cache.revision, first, removed, inserted);
      // view_note_edit may have rejected the patch, in which case the full rebuild below takes
      // over.
      if (cache.valid && cache.revision == doc.revision) return;
    }
  }
  full_rebuild(cache, doc, params);
}

// Laying out a line also replaces its estimated row count, so row numbers and the total can shift
// after this call. The reference survives later calls, since unordered_map does not move elements
// on insertion, but not a view_sync or view_note_edit that replaces or clears the layouts.
const LineLayout& view_layout(EditorViewCache& cache, const Document& doc, size_t line) {
  auto it = cache.layouts.find(line);
  if (it != cache.layouts.end()) return it->second;
  LineLayout lay = layout_line(editor_line_text(doc, line), cache.params);
  cache.widest_cells = std::max(cache.widest_cells, lay.width_cells);
  set_exact_rows(cache, line, lay.rows());
  return cache.layouts.emplace(line, std::move(lay)).first->second;
}

// ---- rows and positions --------------------------------------------------------------------------

size_t view_line_rows(EditorViewCache& cache, const Document&, size_t line) {
  if (!wrapped(cache) || line >= cache.rows.size()) return 1;
  return std::max<size_t>(count_of(cache.rows[line]), 1);
}

uint64_t view_row_of_line(EditorViewCache& cache, const Document& doc, size_t line) {
  if (!wrapped(cache)) return std::min(line, editor_line_count(doc) - 1);
  // One past the last line is allowed and gives the sum of all rows.
  line = std::min(line, cache.rows.size());
  BlockPos p = find_block_of_line(cache, line);
  uint64_t row = p.first_row;
  for (size_t i = p.first_line; i < line && i < cache.rows.size(); ++i) row += count_of(cache.rows[i]);
  return row;
}

uint64_t view_total_rows(EditorViewCache& cache, const Document& doc) {
  if (!wrapped(cache)) return editor_line_count(doc);
  uint64_t total = 0;
  for (const auto& b : cache.blocks) total += b.rows;
  return std::max<uint64_t>(total, 1);
}

VisualRow view_row_at(EditorViewCache& cache, const Document& doc, uint64_t row) {
  size_t n = editor_line_count(doc);
  if (!wrapped(cache)) return {static_cast<size_t>(std::min<uint64_t>(row, n - 1)), 0};
  size_t line = 0;
  uint64_t start = 0;
  size_t b = 0;
  for (; b + 1 < cache.blocks.size() && start + cache.blocks[b].rows <= row; ++b) {
    start += cache.blocks[b].rows;
    line += cache.blocks[b].lines;
  }
  for (; line + 1 < cache.rows.size(); ++line) {
    uint64_t r = count_of(cache.rows[line]);
    if (row < start + r) break;
    start += r;
  }
  line = std::min(line, n - 1);
  size_t rows = view_line_rows(cache, doc, line);
  return {line, static_cast<size_t>(std::min<uint64_t>(row - std::min(row, start), rows - 1))};
}

// Undoes view_row_at only while the index is unchanged; a line laid out between the two calls can
// alter the counts.
uint64_t view_absolute_row(EditorViewCache& cache, const Document& doc, VisualRow row) {
  return view_row_of_line(cache, doc, row.line) + row.subrow;
}

// Returns the rows really moved, which is less than asked at either end of the text; callers
// compare the two to detect the end. Long moves go through the index and may rest on estimates,
// while short ones lay out each line they cross.
int64_t view_step_rows(EditorViewCache& cache, const Document& doc, VisualRow& row, int64_t delta) {
  size_t n = editor_line_count(doc);
  row.line = std::min(row.line, n - 1);
  if (delta > EXACT_STEP_LIMIT || delta < -EXACT_STEP_LIMIT) {
    uint64_t from = view_absolute_row(cache, doc, row);
    uint64_t total = view_total_rows(cache, doc);
    int64_t target = static_cast<int64_t>(from) + delta;
    target = std::clamp<int64_t>(target, 0, static_cast<int64_t>(total - 1));
    row = view_row_at(cache, doc, static_cast<uint64_t>(target));
    return target - static_cast<int64_t>(from);
  }
  int64_t moved = 0;
  auto rows_of = [&](size_t line) { return wrapped(cache) ? view_layout(cache, doc, line).rows() : size_t{1}; };
  // The given subrow may be stale after an edit or a new wrap width, and the subtractions below
  // need it inside the line.
  row.subrow = std::min(row.subrow, rows_of(row.line) - 1);
  while (delta > 0) {
    // Rows below the current one in this line. From subrow 1 of a 3-row line, a move of 4 has 1
    // left, spends 2 to reach the next line's first row and goes on with 2.
    size_t left = rows_of(row.line) - 1 - row.subrow;
    if (static_cast<uint64_t>(delta) <= left) {
      row.subrow += static_cast<size_t>(delta);
      moved += delta;
      break;
    }
    if (row.line + 1 >= n) {
      row.subrow += left;
      moved += static_cast<int64_t>(left);
      break;
    }
    delta -= static_cast<int64_t>(left) + 1;
    moved += static_cast<int64_t>(left) + 1;
    ++row.line;
    row.subrow = 0;
  }
  // The sign of `delta` does not flip in the loop above, so only one of the two loops does any
  // work.
  while (delta < 0) {
    if (static_cast<uint64_t>(-delta) <= row.subrow) {
      row.subrow -= static_cast<size_t>(-delta);
      moved += delta;
      break;
    }
    if (row.line == 0) {
      moved -= static_cast<int64_t>(row.subrow);
      row.subrow = 0;
      break;
    }
    // The extra 1 is the step onto the last row of the line above. From subrow 1, a move of -3
    // spends 2 and goes on with -1.
    delta += static_cast<int64_t>(row.subrow) + 1;
    moved -= static_cast<int64_t>(row.subrow) + 1;
    --row.line;
    row.subrow = rows_of(row.line) - 1;
  }
  return moved;
}

CaretSpot view_caret_spot(EditorViewCache& cache, const Document& doc, size_t pos) {
  pos = clamp_position(doc, pos);
  size_t line = editor_line_of(doc, pos);
  size_t begin = editor_line_begin(doc, line);
  // A position past the line's end counts as its end, so the offset passed to line_position stays
  // inside the line's text.
  pos = std::min(pos, editor_line_end(doc, line));
  const LineLayout& lay = view_layout(cache, doc, line);
  RowCol rc = line_position(editor_line_text(doc, line), lay, cache.params, pos - begin);
  return {line, rc.row, rc.col};
}

size_t view_pos_at(EditorViewCache& cache, const Document& doc, VisualRow row, double col) {
  row.line = std::min(row.line, editor_line_count(doc) - 1);
  const LineLayout& lay = view_layout(cache, doc, row.line);
  size_t sub = std::min(row.subrow, lay.rows() - 1);
  return editor_line_begin(doc, row.line) + line_byte_at(editor_line_text(doc, row.line), lay, cache.params, sub, col);
}

// ---- scrolling ---------------------------------------------------------------------------------------

VisualRow view_top(const EditorState& state) { return {state.top_line, state.top_subrow}; }

// Restores the scroll rules after an edit, a new layout or a move: the top line exists, the subrow
// lies inside it and the offset is at least 0 and below row_h.
void view_clamp_scroll(EditorViewCache& cache, const Document& doc, EditorState& state, float row_h) {
  size_t n = editor_line_count(doc);
  if (state.top_line >= n) {
    state.top_line = n - 1;
    // The largest value stands for the last row; the check below cuts it down once the line's row
    // count is known.
    state.top_subrow = static_cast<size_t>(-1);
  }
  size_t rows = wrapped(cache) ? view_layout(cache, doc, state.top_line).rows() : 1;
  if (state.top_subrow >= rows) state.top_subrow = rows - 1;
  if (!(state.top_offset >= 0.0f)) state.top_offset = 0.0f;  // also catches NaN
  if (state.top_offset >= row_h) state.top_offset = 0.0f;
  // The last row of the text may reach the top of the view but not scroll past it, so this is
  // where scrolling ends.
  if (state.top_line == n - 1 && state.top_subrow == rows - 1) state.top_offset = 0.0f;
  state.scroll_y = static_cast<float>(static_cast<double>(view_absolute_row(cache, doc, view_top(state))) * row_h +
                                      state.top_offset);
}

void view_scroll_pixels(EditorViewCache& cache, const Document& doc, EditorState& state, double pixels,
                        float row_h) {
  if (row_h <= 0.0f || !std::isfinite(pixels)) return;
  double off = static_cast<double>(state.top_offset) + pixels;
  // Floor, not truncation, keeps the remainder positive when scrolling up. With rows of 20, offset
  // 5 and -12 pixels, the sum -7 gives -1 row and an offset of 13.
  double whole = std::floor(off / row_h);
  off -= whole * row_h;
  // Converting a double outside the int64_t range is undefined, so huge distances are cut first.
  int64_t want = static_cast<int64_t>(std::clamp(whole, -9.0e15, 9.0e15));
  VisualRow top = view_top(state);
  int64_t moved = view_step_rows(cache, doc, top, want);
  // An end of the text stopped the move, so the leftover part of a row is dropped too.
  if (moved != want) off = 0.0;
  state.top_line = top.line;
  state.top_subrow = top.subrow;
  state.top_offset = static_cast<float>(std::clamp(off, 0.0, static_cast<double>(row_h)));
  view_clamp_scroll(cache, doc, state, row_h);
}

// Does not refresh scroll_y; a caller that adds its own offset runs view_clamp_scroll afterwards.
void view_scroll_to_row(EditorViewCache& cache, const Document& doc, EditorState& state, uint64_t row) {
  VisualRow top = view_row_at(cache, doc, row);
  state.top_line = top.line;
  state.top_subrow = top.subrow;
  state.top_offset = 0.0f;
}

void view_reveal_row(EditorViewCache& cache, const Document& doc, EditorState& state, VisualRow row, float row_h,
                     float view_h, float margin) {
  if (row_h <= 0.0f) return;
  // The row and both margins must fit in the view, or the top and bottom rules would pull against
  // each other. A view of 100 with rows of 20 allows at most 40.
  margin = std::clamp(margin, 0.0f, std::max(0.0f, (view_h - row_h) / 2.0f));
  VisualRow top = view_top(state);
  bool above = row.line < top.line || (row.line == top.line && row.subrow < top.subrow) ||
               (row == top && state.top_offset > 0.0f);
  auto place_at = [&](double y) {  // puts the row's top edge at `y` points from the view's top
    state.top_line = row.line;
    state.top_subrow = row.subrow;
    state.top_offset = 0.0f;
    // The row is at the top now, so scrolling up by `y` pushes it down. Near the start of the text
    // the scroll stops early and the row ends up higher than `y`.
    view_scroll_pixels(cache, doc, state, -y, row_h);
  };
  if (above) return place_at(margin);
  // Walk down from the top row, at most a view's worth, to find where the row is drawn.
  int64_t limit = static_cast<int64_t>(std::ceil((view_h + margin) / row_h)) + 2;
  VisualRow probe = top;
  int64_t d = 0;
  while (!(probe == row) && d <= limit) {
    if (view_step_rows(cache, doc, probe, 1) != 1) break;
    ++d;
  }
  // The row is more than a view below, so its exact distance is not needed: it goes to the bottom,
  // less the margin.
  if (!(probe == row)) return place_at(std::max(0.0f, view_h - margin - row_h));
  // Three rows down with rows of 20 and an offset of 5 puts the row's top edge at 55.
  double y = static_cast<double>(d) * row_h - state.top_offset;
  // Scrolls only by what is lacking; a row already inside both margins leaves the view still.
  if (y - margin < 0.0) view_scroll_pixels(cache, doc, state, y - margin, row_h);
  else if (y + row_h + margin > view_h) view_scroll_pixels(cache, doc, state, y + row_h + margin - view_h, row_h);
}

void view_reveal_x(EditorState& state, double x, float cell_w, float view_w, float margin) {
  // As for rows, the margin may take at most half of the width left beside the caret's cell.
  margin = std::clamp(margin, 0.0f, std::max(0.0f, (view_w - cell_w) / 2.0f));
  if (x - margin < state.scroll_x) state.scroll_x = static_cast<float>(std::max(0.0, x - margin));
  else if (x + cell_w + margin > state.scroll_x + view_w)
    state.scroll_x = static_cast<float>(x + cell_w + margin - view_w);
}

// ---- caret moves -------------------------------------------------------------------------------------

size_t view_move_vertical(EditorViewCache& cache, const Document& doc, EditorState& state, int64_t delta) {
  CaretSpot spot = view_caret_spot(cache, doc, state.cursor);
  // The remembered column wins over the current one, so passing through a short line does not lose
  // it: from column 30 across a 10-cell line, the next long line is entered at 30 again.
  double col = state.preferred_x ? static_cast<double>(*state.preferred_x) : static_cast<double>(spot.col);
  VisualRow row{spot.line, spot.subrow};
  int64_t moved = view_step_rows(cache, doc, row, delta);
  // A move cut short by either end goes to the very start or end of the text, so Up on the first
  // row gives 0.
  size_t pos = moved != delta ? (delta < 0 ? 0 : doc.text.size()) : view_pos_at(cache, doc, row, col);
  // The cursor itself is left to the caller. set_editor_selection clears this column, so going
  // through it ends the run of vertical moves.
  state.preferred_x = static_cast<float>(col);
  return pos;
}

}  // namespace tarn
