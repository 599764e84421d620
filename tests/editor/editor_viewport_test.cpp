// The row index (exact and estimated rows, patched by edits), scrolling in whole rows and
// vertical caret moves.
#include "editor/editor_viewport.h"

#include <gtest/gtest.h>

#include <string>

#include "document/document_edit.h"
#include "support/fixtures.h"
#include "editor/editor_edit.h"
#include "editor/editor_model.h"

namespace tarn {
namespace {

// Rows of every line as a fresh, fully exact layout gives them.
std::vector<size_t> exact_rows(const Document& doc, const LayoutParams& p) {
  // Each line is laid out on its own with layout_line, without the view cache, so the cached index
  // is compared with a result it had no part in.
  std::vector<size_t> out;
  for (size_t l = 0; l < editor_line_count(doc); ++l) out.push_back(layout_line(editor_line_text(doc, l), p).rows());
  return out;
}

TEST(EditorViewport, WithoutWrapEveryLineIsOneRow) {
  Document doc = test::document_with_text("a\nbb\nccc");
  EditorViewCache cache;
  // The 0 is the wrap width and turns wrapping off; the 4 is the number of cells a tab takes.
  view_sync(cache, doc, {0, 4});
  EXPECT_EQ(view_total_rows(cache, doc), 3u);
  EXPECT_EQ(view_row_of_line(cache, doc, 2), 2u);
  // Row 7 lies past the three rows 0 to 2, so the lookup clamps to the last one.
  EXPECT_EQ(view_row_at(cache, doc, 7), (VisualRow{2, 0}));
}

TEST(EditorViewport, SmallTextsAreLaidOutExactly) {
  Document doc = test::document_with_text("one two three four\nx\nalpha beta gamma delta epsilon");
  LayoutParams p{10, 4};
  EditorViewCache cache;
  view_sync(cache, doc, p);
  auto rows = exact_rows(doc, p);
  EXPECT_EQ(rows, (std::vector<size_t>{2, 1, 4}));  // "alpha beta " | "gamma " | "delta " | "epsilon"
  EXPECT_EQ(view_total_rows(cache, doc), 7u);
  EXPECT_EQ(view_row_of_line(cache, doc, 2), 3u);
  EXPECT_EQ(view_row_at(cache, doc, 4), (VisualRow{2, 1}));
  EXPECT_EQ(view_row_at(cache, doc, 99), (VisualRow{2, 3}));
}

TEST(EditorViewport, BigTextsStartFromEstimatesAndBecomeExactWhenLaidOut) {
  // Tabs make the byte-length estimate wrong: 40 tabs are 160 cells, far more than 4 rows.
  std::string tabs(40, '\t');
  std::string text;
  size_t lines = 0;
  // The text has to end up larger than EXACT_ROWS_LIMIT, or the sync would lay out the lines
  // exactly and there would be no estimate to correct.
  while (text.size() <= EXACT_ROWS_LIMIT) {
    text += tabs + "\n";
    ++lines;
  }
  Document doc = test::document_with_text(text);
  LayoutParams p{10, 4};
  EditorViewCache cache;
  view_sync(cache, doc, p);
  const size_t exact = layout_line(tabs, p).rows();
  // The estimate is 40 bytes / 10 cells = 4 rows. If the exact count were also 4, the checks below
  // would pass without a correction having happened.
  ASSERT_GT(exact, 4u);
  EXPECT_EQ(view_line_rows(cache, doc, 5), 4u);  // estimate
  uint64_t before = view_total_rows(cache, doc);
  view_layout(cache, doc, 5);
  EXPECT_EQ(view_line_rows(cache, doc, 5), exact);  // exact now
  EXPECT_EQ(view_total_rows(cache, doc), before + exact - 4);
  EXPECT_EQ(view_row_of_line(cache, doc, 6), 4u * 5 + exact);
  // The text ends in a line feed, which opens one more, empty line.
  EXPECT_EQ(lines + 1, editor_line_count(doc));
}

TEST(EditorViewport, EditsPatchTheIndexLikeAFreshBuild) {
  LayoutParams p{8, 4};
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "word " + std::string(static_cast<size_t>(i % 23), 'x') + "\n";
  Document doc = test::document_with_text(text);
  EditorState st;
  // This is the cache that belongs to the editor state, so editor_replace can find and patch it. A
  // separate cache would stay at the old revision.
  EditorViewCache& cache = editor_view_cache(st);
  view_sync(cache, doc, p);
  struct Edit {
    size_t pos, remove;
    std::string insert;
  } edits[] = {
      {0, 0, "a much longer first line now\n"},
      {500, 30, ""},                       // takes out a line break or more
      {1200, 0, "x\ny\nz\n"},
      {doc.text.size() - 2, 2, "tail"},    // at the very end
      {40, 4000, "joined"},                // across many lines and blocks
  };
  for (const auto& e : edits) {
    size_t pos = std::min(e.pos, doc.text.size());
    // Both ends are limited to the current text, whose length changes with each edit in the list.
    editor_replace(doc, st, pos, pos + std::min(e.remove, doc.text.size() - pos), e.insert, EditKind::Other, 0.0);
    ASSERT_TRUE(cache.valid);
    ASSERT_EQ(cache.revision, doc.revision);  // patched, not rebuilt
    EditorViewCache fresh;
    view_sync(fresh, doc, p);
    ASSERT_EQ(view_total_rows(cache, doc), view_total_rows(fresh, doc));
    // A step of 97 samples lines across the whole index, so a patch that left a wrong row count in
    // the middle shows up as shifted rows after it.
    for (size_t l = 0; l < editor_line_count(doc); l += 97)
      ASSERT_EQ(view_row_of_line(cache, doc, l), view_row_of_line(fresh, doc, l)) << l;
  }
}

TEST(EditorViewport, OutsideChangesAreCaughtUp) {
  LayoutParams p{10, 4};
  Document doc = test::document_with_text("aaaa bbbb cccc dddd\nshort\n");
  EditorViewCache cache;
  view_sync(cache, doc, p);
  // Offset 20 is the start of "short". The edit goes straight to the document without the editor
  // state, so the cache learns of it only in the next view_sync.
  edit_document_text(doc, 20, 0, "a new line that wraps a lot\n");  // one change: patched
  view_sync(cache, doc, p);
  EditorViewCache fresh;
  view_sync(fresh, doc, p);
  EXPECT_EQ(view_total_rows(cache, doc), view_total_rows(fresh, doc));
  set_document_text(doc, "x");
  edit_document_text(doc, 1, 0, "\ny");  // two changes: rebuilt
  view_sync(cache, doc, p);
  EXPECT_EQ(view_total_rows(cache, doc), 2u);
}

TEST(EditorViewport, StepRowsClampsAtBothEnds) {
  Document doc = test::document_with_text("one two three four\nx\nalpha beta gamma delta epsilon");
  EditorViewCache cache;
  view_sync(cache, doc, {10, 4});
  VisualRow r{0, 0};
  // The result is the signed number of rows really moved, while r is updated in place. With 2 + 1
  // + 4 rows the last row is 6: from row 3 a step of 10 moves 3, and -100 then moves -6.
  EXPECT_EQ(view_step_rows(cache, doc, r, 3), 3);
  EXPECT_EQ(r, (VisualRow{2, 0}));
  EXPECT_EQ(view_step_rows(cache, doc, r, 10), 3);
  EXPECT_EQ(r, (VisualRow{2, 3}));
  EXPECT_EQ(view_step_rows(cache, doc, r, -100), -6);
  EXPECT_EQ(r, (VisualRow{0, 0}));
}

TEST(EditorViewport, AMillionLinesScrollToTheEndWithoutDrift) {
  std::string text;
  text.reserve(2'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += "x\n";
  Document doc = test::document_with_text(text);  // 1,000,001 lines
  EditorState st;
  EditorViewCache& cache = editor_view_cache(st);
  view_sync(cache, doc, {0, 4});
  const float row_h = 17.0f;
  // Each step is 1000 rows and a quarter pixel. Together they pass the start of the last line by
  // 250 pixels, so the final step has to clamp.
  for (int i = 0; i < 1000; ++i) view_scroll_pixels(cache, doc, st, 17.0 * 1000 + 0.25, row_h);
  EXPECT_EQ(st.top_line, 1'000'000u);  // clamped: the last line at the top
  EXPECT_EQ(st.top_offset, 0.0f);
  view_scroll_to_row(cache, doc, st, 0);
  // The distance is about 17 million pixels, beyond 2^24, where neighbouring floats are 2 apart.
  // The 8.5 survives because the position is kept as a line and a small offset within it.
  view_scroll_pixels(cache, doc, st, 17.0 * 999'999 + 8.5, row_h);
  EXPECT_EQ(st.top_line, 999'999u);
  EXPECT_FLOAT_EQ(st.top_offset, 8.5f);
  view_scroll_pixels(cache, doc, st, -17.0 * 999'999, row_h);
  EXPECT_EQ(st.top_line, 0u);
  EXPECT_FLOAT_EQ(st.top_offset, 8.5f);
  view_scroll_pixels(cache, doc, st, -100.0, row_h);
  EXPECT_EQ(st.top_line, 0u);
  EXPECT_EQ(st.top_offset, 0.0f);
}

TEST(EditorViewport, RevealScrollsTheLeastWithMargins) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line\n";
  Document doc = test::document_with_text(text);
  EditorState st;
  EditorViewCache& cache = editor_view_cache(st);
  view_sync(cache, doc, {0, 4});
  const float row_h = 10.0f, view_h = 100.0f;
  view_reveal_row(cache, doc, st, {5, 0}, row_h, view_h, 0.0f);  // already visible
  EXPECT_EQ(st.top_line, 0u);
  view_reveal_row(cache, doc, st, {15, 0}, row_h, view_h, 0.0f);  // below: its bottom at the view's bottom
  EXPECT_EQ(st.top_line, 6u);
  EXPECT_EQ(st.top_offset, 0.0f);
  view_reveal_row(cache, doc, st, {150, 0}, row_h, view_h, 40.0f);  // far below, with margin
  EXPECT_EQ(st.top_line, 145u);
  EXPECT_EQ(st.top_offset, 0.0f);
  view_reveal_row(cache, doc, st, {100, 0}, row_h, view_h, 40.0f);  // above, with margin
  EXPECT_EQ(st.top_line, 96u);
  // The right edge sets the scroll: 500 + 8 - 200 = 308. Going back, 10 - 40 is negative and
  // clamps to 0.
  view_reveal_x(st, 500.0, 8.0f, 200.0f, 0.0f);
  EXPECT_FLOAT_EQ(st.scroll_x, 308.0f);
  view_reveal_x(st, 10.0, 8.0f, 200.0f, 40.0f);
  EXPECT_FLOAT_EQ(st.scroll_x, 0.0f);
}

TEST(EditorViewport, VerticalMovesKeepTheColumnAcrossShortAndWrappedLines) {
  Document doc = test::document_with_text("abcdefghij\nab\n\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\nabcdefghijklmnop");
  EditorState st;
  EditorViewCache& cache = editor_view_cache(st);
  view_sync(cache, doc, {0, 4});
  move_caret(st, 7, false);  // column 7 of line 0
  move_caret(st, view_move_vertical(cache, doc, st, 1), false);
  EXPECT_EQ(st.cursor, 13u);  // end of "ab"
  move_caret(st, view_move_vertical(cache, doc, st, 1), false);
  EXPECT_EQ(st.cursor, 26u);  // column 7 is the right half of the fourth wide character: after it
  move_caret(st, view_move_vertical(cache, doc, st, 1), false);
  // The wanted column outlives the stops at columns 2 and 8, so it is not taken again from the
  // caret at each move.
  EXPECT_EQ(st.cursor, 27u + 7);  // column 7 again
  move_caret(st, view_move_vertical(cache, doc, st, 1), false);
  EXPECT_EQ(st.cursor, doc.text.size());  // past the last row: the end
  // The column remembered from the moves above would otherwise carry over into the next move.
  st.preferred_x.reset();
  move_caret(st, 3, false);
  move_caret(st, view_move_vertical(cache, doc, st, -1), false);
  EXPECT_EQ(st.cursor, 0u);  // above the first row: the start
}

TEST(EditorViewport, VerticalMovesWalkWrappedRows) {
  Document doc = test::document_with_text("hello world foo\nbar");  // "hello world " | "foo", then "bar"
  EditorState st;
  EditorViewCache& cache = editor_view_cache(st);
  view_sync(cache, doc, {11, 4});
  move_caret(st, 2, false);
  move_caret(st, view_move_vertical(cache, doc, st, 1), false);
  EXPECT_EQ(st.cursor, 14u);  // row 2 of line 0, column 2
  move_caret(st, view_move_vertical(cache, doc, st, 1), false);
  EXPECT_EQ(st.cursor, 18u);  // "ba|r"
  // Offset 12 is both the end of the first row and the start of "foo"; the spot given is the start
  // of the later row.
  CaretSpot spot = view_caret_spot(cache, doc, 12);
  EXPECT_EQ(spot.line, 0u);
  EXPECT_EQ(spot.subrow, 1u);
  EXPECT_EQ(spot.col, 0u);
}

}  // namespace
}  // namespace tarn
