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

// A row of thousands of marks stacked on one letter is drawn whole, and every vertex stays
// within reach of 16-bit indices: each run of commands sharing a vertex offset spans at most 64K
// vertices (past that the indices wrap and draw garbage, or ImGui stops the program).
TEST(EditorGlyphsWidget, ARowOfThousandsOfCombiningMarksStaysWithin16BitIndices) {
  std::string line = "a";
  for (int i = 0; i < 20000; ++i) line += "\u0301";
  EditorHarness h(line + "\n");
  for (int i = 0; i < 4; ++i) h.frame();
  ASSERT_NE(h.ui.glyphs().mono_font()->FindGlyphNoFallback(static_cast<ImWchar>(0x0301)), nullptr);
  const ImDrawData* data = ImGui::GetDrawData();
  ASSERT_NE(data, nullptr);
  size_t vertices = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    const ImDrawList* list = data->CmdLists[i];
    vertices += static_cast<size_t>(list->VtxBuffer.Size);
    std::vector<unsigned> offsets;
    for (const ImDrawCmd& cmd : list->CmdBuffer)
      if (offsets.empty() || offsets.back() != cmd.VtxOffset) offsets.push_back(cmd.VtxOffset);
    offsets.push_back(static_cast<unsigned>(list->VtxBuffer.Size));
    for (size_t k = 0; k + 1 < offsets.size(); ++k)
      EXPECT_LE(offsets[k + 1] - offsets[k], 65536u) << list->_OwnerName;
  }
  EXPECT_GE(vertices, 20000u * 4);
}

}  // namespace
}  // namespace tarn::test
