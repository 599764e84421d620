// Characters the font atlas does not hold yet are added once the editor has shown them.
#include <gtest/gtest.h>
#include <imgui.h>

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

}  // namespace
}  // namespace tarn::test
