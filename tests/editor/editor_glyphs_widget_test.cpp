// Characters the font atlas does not hold yet are added once the editor has shown them.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "support/editor_widget_harness.h"
#include "ui/glyphs/glyphs.h"

namespace tarn::test {
namespace {

TEST(EditorGlyphsWidget, ALineOfARareScriptGetsItsGlyphsAfterItIsShown) {
  const char32_t armenian_ben = 0x0532;  // Բ
  EditorHarness h("\u0532\u0561\u0580\u0565\u0582 and \U0001F600");
  ImFont* mono = h.ui.glyphs().mono_font();
  ASSERT_NE(mono, nullptr);
  h.frame();
  h.frame();
  mono = h.ui.glyphs().mono_font();  // the atlas was rebuilt between frames
  EXPECT_NE(mono->FindGlyphNoFallback(static_cast<ImWchar>(armenian_ben)), nullptr);
  EXPECT_NE(mono->FindGlyphNoFallback(static_cast<ImWchar>(h.ui.glyphs().to_display(U'\U0001F600'))), nullptr);
}

size_t frame_vertices() {
  const ImDrawData* data = ImGui::GetDrawData();
  size_t vertices = 0;
  for (int i = 0; data && i < data->CmdListsCount; ++i) vertices += static_cast<size_t>(data->CmdLists[i]->VtxBuffer.Size);
  return vertices;
}

std::string marks(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += "\u0301";
  return out;
}

// Rows full of letters under stacks of marks draw more than 64K vertices, and every vertex stays
// within reach of 16-bit indices: each run of commands sharing a vertex offset spans at most 64K
// vertices (past that the indices wrap and draw garbage, or ImGui stops the program).
TEST(EditorGlyphsWidget, RowsOfStackedMarksStayWithin16BitIndices) {
  std::string line;
  for (int i = 0; i < 160; ++i) line += "a" + marks(40);
  std::string text;
  for (int i = 0; i < 60; ++i) text += line + "\n";
  EditorHarness h(text);
  for (int i = 0; i < 4; ++i) h.frame();
  ASSERT_NE(h.ui.glyphs().mono_font()->FindGlyphNoFallback(static_cast<ImWchar>(0x0301)), nullptr);
  const ImDrawData* data = ImGui::GetDrawData();
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < data->CmdListsCount; ++i) {
    const ImDrawList* list = data->CmdLists[i];
    std::vector<unsigned> offsets;
    for (const ImDrawCmd& cmd : list->CmdBuffer)
      if (offsets.empty() || offsets.back() != cmd.VtxOffset) offsets.push_back(cmd.VtxOffset);
    offsets.push_back(static_cast<unsigned>(list->VtxBuffer.Size));
    for (size_t k = 0; k + 1 < offsets.size(); ++k)
      EXPECT_LE(offsets[k + 1] - offsets[k], 65536u) << list->_OwnerName;
  }
  EXPECT_GE(frame_vertices(), 2u * 65536);
}

// A letter under a million marks (a 2 MB line) draws what a short line does, wrapped or not,
// with the caret at either end: the marks stacked on one cell are drawn up to a bound, and the
// walk over the line skips the rest.
TEST(EditorGlyphsWidget, ALetterUnderAMillionMarksDrawsABoundedFrame) {
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapped" : "not wrapped");
    EditorHarness h("a" + marks(1'000'000) + " and then some words\nsecond line\n");
    h.app.settings.word_wrap = wrap;
    h.focus();
    h.frame();
    h.frame();
    const size_t at_start = frame_vertices();
    EditorHarness small("a" + marks(MAX_MARKS_PER_CELL) + " and then some words\nsecond line\n");
    small.app.settings.word_wrap = wrap;
    small.focus();
    small.frame();
    small.frame();
    const size_t bounded = frame_vertices();
    EXPECT_LE(at_start, bounded + 64) << "a million marks draw as many vertices as " << MAX_MARKS_PER_CELL;
    // The caret after the marks (End), then a click past them.
    h.key(Key::End);
    h.frame();
    EXPECT_EQ(h.state().cursor, h.doc().text.find('\n'));
    EXPECT_LE(frame_vertices(), bounded + 64);
  }
}

}  // namespace
}  // namespace tarn::test
