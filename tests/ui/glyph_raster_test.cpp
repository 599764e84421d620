// Glyphs for every script: what none of our fonts has comes from an installed font named by
// fontconfig (Noto CJK, which scripts/setup installs), opened only when such a character is
// first shown; the code font keeps its columns (wide characters two cells, box drawing filling
// its cell so lines join); combining marks take no room and sit on the character before.
#include "ui/glyphs/glyph_raster.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "app/headless.h"
#include "core/utf8.h"
#include "support/ui_test_frame.h"
#include "ui/glyphs/glyphs.h"

namespace tarn::test {
namespace {

std::string hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

TEST(GlyphFallback, ScriptsOurFontsLackComeFromAnInstalledFontOpenedOnFirstSight) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  // What the interface shows at start (ASCII, its symbols, Latin, Cyrillic, emoji) needs no
  // font of the system's: its list is not even read.
  layer.to_display(std::string_view("caf\u00E9 \u0416 \U0001F4C4 \u2318"));
  rebuild_atlas(ui);
  EXPECT_FALSE(layer.font_list_read());
  EXPECT_EQ(layer.fallback_fonts_opened(), 0u);

  // 中 is in Symbola too, in another style: a font of the script is preferred for letters.
  const char32_t wanted[] = {U'\u6F22', U'\u5B57', U'\u4E2D', U'\u30C6', U'\u3072', U'\uD55C', U'\uAD6D', U'\uFF71'};
  for (char32_t cp : wanted) EXPECT_EQ(layer.to_display(cp), cp);
  EXPECT_TRUE(layer.needs_rebuild());
  rebuild_atlas(ui);
  EXPECT_FALSE(layer.needs_rebuild());
  EXPECT_TRUE(layer.font_list_read());
  // One family serves all three scripts; a face per spacing at most.
  EXPECT_GE(layer.fallback_fonts_opened(), 1u);
  EXPECT_LE(layer.fallback_fonts_opened(), 2u);
  for (char32_t cp : wanted) {
    EXPECT_EQ(layer.built_source(cp), GlyphSource::Fallback) << hex(cp);
    for (ImFont* font : {layer.ui_font(), layer.mono_font(), layer.heading_font()}) {
      const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(cp));
      ASSERT_NE(g, nullptr) << hex(cp);
      EXPECT_TRUE(g->Visible) << hex(cp);
      EXPECT_FALSE(g->Colored) << hex(cp);
      // As tall as the text around it, not shrunk by the fallback font's line gap, and inside
      // the line.
      const float ink = g->Y1 - g->Y0, capital = font->FindGlyph('H')->Y1 - font->FindGlyph('H')->Y0;
      EXPECT_GE(ink, capital * 0.7f) << hex(cp);
      EXPECT_GE(g->Y0, -1.0f) << hex(cp);
      EXPECT_LE(g->Y1, font->FontSize + 2.0f) << hex(cp);
    }
  }
  // Asked again: nothing new.
  layer.to_display(std::string_view("\u6F22\u5B57"));
  EXPECT_FALSE(layer.needs_rebuild());
  // A character no installed font has asks for nothing, so no frame waits for it.
  layer.to_display(U'\u0378');
  layer.to_display(U'\uFDD0');
  EXPECT_FALSE(layer.needs_rebuild());
}

TEST(GlyphColumns, CodeFontGlyphsTakeTheirColumnsAndBoxDrawingJoins) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  for (float size : {14.0f, 20.0f}) {
    layer.set_sizes(14.0f, size);
    layer.to_display(std::string_view("\u6F22\u30A2\uD55C\uFF71\u2500\u2502\u250C\u2518\u2588\u2580\u2584\u2591\u2717\u2713"));
    rebuild_atlas(ui);
    ImFont* mono = layer.mono_font();
    const float cell = mono->FindGlyph('M')->AdvanceX;
    struct Case {
      char32_t cp;
      int columns;
    };
    const Case cases[] = {{U'\u6F22', 2}, {U'\u30A2', 2}, {U'\uD55C', 2}, {U'\uFF71', 1}, {U'\u2500', 1},
                          {U'\u2588', 1}, {U'\u2717', 1}, {U'\u2713', 1}};
    for (const Case& c : cases) {
      const ImFontGlyph* g = mono->FindGlyphNoFallback(static_cast<ImWchar>(c.cp));
      ASSERT_NE(g, nullptr) << hex(c.cp);
      EXPECT_FLOAT_EQ(g->AdvanceX, c.columns * cell) << hex(c.cp) << " at " << size;
    }
    // Lines reach the cell's edges, so neighbours join across columns and rows (a row is the
    // font's size high).
    const ImFontGlyph* h = mono->FindGlyph(0x2500);
    EXPECT_LE(h->X0, 0.0f);
    EXPECT_GE(h->X1, cell);
    for (ImWchar v : {ImWchar(0x2502), ImWchar(0x2588)}) {
      const ImFontGlyph* g = mono->FindGlyph(v);
      EXPECT_LE(g->Y0, 0.0f) << std::hex << v;
      EXPECT_GE(g->Y1, mono->FontSize) << std::hex << v;
    }
    EXPECT_LE(mono->FindGlyph(0x250C)->Y1, mono->FontSize + 2.0f);
    EXPECT_GE(mono->FindGlyph(0x250C)->Y1, mono->FontSize);
    EXPECT_LE(mono->FindGlyph(0x2518)->Y0, 0.0f);
  }
}

TEST(GlyphColumns, CombiningMarksTakeNoRoomAndSitOnTheCharacterBefore) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  layer.to_display(std::string_view("e\u0301 a\u0308 \u3099 \u20DD"));
  rebuild_atlas(ui);
  for (ImFont* font : {layer.ui_font(), layer.mono_font(), layer.heading_font()}) {
    const float e = font->FindGlyph('e')->AdvanceX;
    for (ImWchar mark : {ImWchar(0x0301), ImWchar(0x0308), ImWchar(0x3099), ImWchar(0x20DD)}) {
      const ImFontGlyph* g = font->FindGlyphNoFallback(mark);
      ASSERT_NE(g, nullptr) << std::hex << mark;
      EXPECT_FLOAT_EQ(g->AdvanceX, 0.0f) << std::hex << mark;
      // Accents over a Latin letter: the ink lies over the letter before, whose advance ends
      // where the mark is drawn (a kana mark and an enclosing circle are as wide as what they
      // go with).
      if (mark == 0x3099 || mark == 0x20DD) continue;
      EXPECT_LE(g->X1, 0.5f) << std::hex << mark;
      EXPECT_GE(g->X0, -e - 0.5f) << std::hex << mark;
    }
  }
  // Drawn after "e", the mark's ink is inside the letter's box.
  ImFont* mono = layer.mono_font();
  EXPECT_FLOAT_EQ(mono->CalcTextSizeA(mono->FontSize, 1e9f, 0, "e\u0301").x, mono->FindGlyph('e')->AdvanceX);
}

}  // namespace
}  // namespace tarn::test
