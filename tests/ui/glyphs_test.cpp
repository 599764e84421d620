// The glyph layer: the private-use bijection, the atlas it grows (fonts, glyphs and their
// pixels) and the scaler of colour bitmaps.
#include "ui/glyphs/glyphs.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/headless.h"
#include "window/command_registry.h"
#include "core/utf8.h"
#include "support/ui_test_frame.h"

namespace tarn::test {
namespace {

// Every code point of `s` fits ImGui's 16-bit characters.
bool all_bmp(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t len = 0;
    if (decode_utf8(s, i, &len) > 0xFFFF) return false;
    i += len;
  }
  return true;
}

struct GlyphPixels {
  int colourful = 0;  // opaque pixels whose channels differ (not grey/white)
  int opaque = 0;
};

GlyphPixels glyph_pixels(ImFont* font, char32_t display_cp) {
  GlyphPixels out;
  const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(display_cp));
  if (!g) return out;
  ImFontAtlas* atlas = font->ContainerAtlas;
  int x0 = static_cast<int>(g->U0 * atlas->TexWidth + 0.5f), x1 = static_cast<int>(g->U1 * atlas->TexWidth + 0.5f);
  int y0 = static_cast<int>(g->V0 * atlas->TexHeight + 0.5f), y1 = static_cast<int>(g->V1 * atlas->TexHeight + 0.5f);
  const auto* px = reinterpret_cast<const uint8_t*>(atlas->TexPixelsRGBA32);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = px + (static_cast<size_t>(y) * atlas->TexWidth + x) * 4;
      if (p[3] < 128) continue;
      ++out.opaque;
      if (std::abs(p[0] - p[1]) > 40 || std::abs(p[1] - p[2]) > 40) ++out.colourful;
    }
  return out;
}

TEST(GlyphLayer, RoundTripsEveryKindOfCharacter) {
  GlyphLayer layer;
  const std::vector<std::string> cases = {
      "plain ascii",
      "\U0001F600 grin",                    // emoji above U+FFFF
      "\U0001D4B3",                         // mathematical script X
      "\uE200 real private use",            // inside our slot range
      "\uE0A0 branch",                      // the Powerline mark stays itself
      "mixed \U0001F4C4\U0001F4C1 \u2318\u21E7 caf\u00E9 \U0001F680\U0001F600",
      "",
      "\U0010FFFD last plane",
  };
  for (const std::string& s : cases) {
    std::string d = layer.to_display(s);
    EXPECT_TRUE(is_valid_utf8(d)) << s;
    EXPECT_TRUE(all_bmp(d)) << s;
    EXPECT_EQ(layer.from_display(d), s) << s;
  }
  EXPECT_EQ(layer.to_display(std::string_view("\uE0A0")), "\uE0A0");
  // A real private-use character in our range is moved to a slot of its own, so it can never be
  // mistaken for the slot of an emoji.
  EXPECT_NE(layer.to_display(U'\uE200'), U'\uE200');
  EXPECT_NE(layer.to_display(U'\U0001F600'), layer.to_display(U'\uE200'));
}

TEST(GlyphLayer, TheBijectionIsFixedAndInvalidBytesShowAsReplacement) {
  GlyphLayer layer;
  char32_t first = layer.to_display(U'\U0001F680');
  layer.to_display(U'\U0001F33F');
  EXPECT_EQ(layer.to_display(U'\U0001F680'), first);
  EXPECT_EQ(layer.from_display(first), U'\U0001F680');
  EXPECT_EQ(layer.to_display(std::string_view("a\xFF" "b")), "a\uFFFD" "b");
  EXPECT_EQ(layer.to_display(static_cast<char32_t>(0xD800)), U'\uFFFD');
  // Display text that holds no slot is handed back as it is.
  EXPECT_EQ(layer.from_display(std::string_view("\uF000 unassigned")), "\uF000 unassigned");
}

TEST(GlyphLayer, NewCodePointsWaitForTheNextRebuild) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  rebuild_atlas(ui);
  EXPECT_FALSE(layer.needs_rebuild());
  char32_t slot = layer.to_display(U'\U0001F680');
  EXPECT_TRUE(layer.needs_rebuild());
  EXPECT_EQ(layer.ui_font()->FindGlyphNoFallback(static_cast<ImWchar>(slot)), nullptr);
  rebuild_atlas(ui);
  EXPECT_FALSE(layer.needs_rebuild());
  // Seen again: nothing new to build.
  layer.to_display(std::string_view("\U0001F680 again"));
  EXPECT_FALSE(layer.needs_rebuild());
  for (ImFont* font : {layer.ui_font(), layer.mono_font(), layer.heading_font()}) {
    const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(slot));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Colored);
    GlyphPixels px = glyph_pixels(font, slot);
    EXPECT_GT(px.opaque, 20);
    EXPECT_GT(px.colourful, 10);
  }
  EXPECT_EQ(layer.built_source(U'\U0001F680'), GlyphSource::Emoji);
}

TEST(GlyphLayer, FallsBackToSymbolaThenToABox) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  char32_t math = layer.to_display(U'\U0001D4B3');     // not an emoji: a text glyph, tinted
  char32_t nothing = layer.to_display(U'\U0010FFFD');  // no font has plane 16's private use
  rebuild_atlas(ui);
  auto math_source = layer.built_source(U'\U0001D4B3');
  ASSERT_TRUE(math_source);
  EXPECT_NE(*math_source, GlyphSource::Emoji);
  EXPECT_NE(*math_source, GlyphSource::Box);
  EXPECT_EQ(layer.built_source(U'\U0010FFFD'), GlyphSource::Box);
  for (char32_t slot : {math, nothing}) {
    const ImFontGlyph* g = layer.ui_font()->FindGlyphNoFallback(static_cast<ImWchar>(slot));
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->Colored);  // drawn in the text colour
    GlyphPixels px = glyph_pixels(layer.ui_font(), slot);
    EXPECT_GT(px.opaque, 3);
    EXPECT_EQ(px.colourful, 0);
  }
}

TEST(GlyphLayer, EveryLabelSymbolIsInBothFonts) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  std::string labels =
      "\u00B7\u00D7\u2014\u2026\u2139\u2191\u2193\u21A9\u21E4\u21E5\u21E7\u2212\u22EF\u2303\u2318\u2325\u23CE"
      "\u23E9\u23EA\u23ED\u23EE\u25B6\u25BC\u25BE\u25C0\u25CF\u25E7\u25E8\u25EB\u2699\u26A0\u26A1\u2705\u270F"
      "\u2713\u2795\u2796\u27F2\u27F3\u2B06\u2B07\uE0A0"
      "\U0001F310\U0001F33F\U0001F3A8\U0001F3AF\U0001F41B\U0001F4AC\U0001F4BB\U0001F4BE\U0001F4C1\U0001F4C2"
      "\U0001F4C4\U0001F4CB\U0001F4CD\U0001F4D1\U0001F4DC\U0001F4E6\U0001F504\U0001F50D\U0001F50E\U0001F5D1"
      "\U0001F680\U0001F9F9\U0001FA9A";
  for (const Command& c : command_registry()) labels += c.icon;
  std::string shown = layer.to_display(labels);
  rebuild_atlas(ui);
  for (size_t i = 0; i < shown.size();) {
    size_t len = 0;
    char32_t cp = decode_utf8(shown, i, &len);
    i += len;
    for (ImFont* font : {layer.ui_font(), layer.mono_font()})
      EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr)
          << "U+" << std::hex << static_cast<uint32_t>(layer.from_display(cp)) << (font == layer.ui_font() ? " interface" : " code");
  }
  for (char32_t cp : {U'\U0001F4C4', U'\U0001F4C1', U'\U0001F4BE', U'\U0001F33F', U'\U0001F680', U'\U0001F504'})
    EXPECT_EQ(layer.built_source(cp), GlyphSource::Emoji) << std::hex << static_cast<uint32_t>(cp);
}

TEST(GlyphLayer, CodeFontKeepsItsColumnsAndSizes) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  layer.set_sizes(14.0f, 20.0f);
  char32_t slot = layer.to_display(U'\U0001F600');
  rebuild_atlas(ui);
  EXPECT_FLOAT_EQ(layer.mono_font()->FontSize, 20.0f);
  EXPECT_FLOAT_EQ(layer.ui_font()->FontSize, 14.0f);
  // Headings keep their own size in the same atlas, whatever the code font's.
  EXPECT_FLOAT_EQ(layer.heading_font()->FontSize, UI_HEADING_SIZE);
  EXPECT_EQ(layer.heading_font()->ContainerAtlas, layer.ui_font()->ContainerAtlas);
  EXPECT_GT(layer.heading_font()->FindGlyph('H')->Y1 - layer.heading_font()->FindGlyph('H')->Y0,
            layer.ui_font()->FindGlyph('H')->Y1 - layer.ui_font()->FindGlyph('H')->Y0);
  float cell = layer.mono_font()->FindGlyph('0')->AdvanceX;
  EXPECT_FLOAT_EQ(layer.mono_font()->FindGlyph('W')->AdvanceX, cell);
  EXPECT_FLOAT_EQ(layer.mono_font()->FindGlyph(static_cast<ImWchar>(slot))->AdvanceX, 2 * cell);
  const ImFontGlyph* g = layer.ui_font()->FindGlyph(static_cast<ImWchar>(slot));
  EXPECT_NEAR(g->AdvanceX, g->X1 - g->X0, 3.0f);
  EXPECT_LE(g->Y1, layer.ui_font()->FontSize + 0.5f);
  EXPECT_GE(g->Y0, 0.0f);
}

TEST(GlyphLayer, BmpCharactersOutsideTheCommonBlocksAreAddedOnFirstSight) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  rebuild_atlas(ui);
  const char32_t armenian = U'\u0531';  // DejaVu has it; the first atlas does not
  EXPECT_EQ(layer.ui_font()->FindGlyphNoFallback(static_cast<ImWchar>(armenian)), nullptr);
  EXPECT_EQ(layer.to_display(armenian), armenian);
  EXPECT_TRUE(layer.needs_rebuild());
  rebuild_atlas(ui);
  EXPECT_NE(layer.ui_font()->FindGlyphNoFallback(static_cast<ImWchar>(armenian)), nullptr);
  // A character no font has is not worth a rebuild.
  layer.to_display(U'\u0378');
  EXPECT_FALSE(layer.needs_rebuild());
  // A variation selector draws nothing and takes no room (instead of a replacement mark),
  // even when nobody passed it through the layer.
  for (ImFont* font : {layer.ui_font(), layer.mono_font()})
    for (ImWchar cp : {0xFE0F, 0x200D, 0xFEFF}) {
      const ImFontGlyph* g = font->FindGlyphNoFallback(cp);
      ASSERT_NE(g, nullptr) << std::hex << cp;
      EXPECT_FLOAT_EQ(g->AdvanceX, 0.0f);
      EXPECT_FALSE(g->Visible && g->X1 - g->X0 > 1.0f);
    }
}

// Where a glyph sits in the texture, in pixels, and a copy of its pixels.
struct PlacedGlyph {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<uint32_t> pixels;
  bool operator==(const PlacedGlyph&) const = default;
};

PlacedGlyph placed(ImFont* font, ImWchar id) {
  PlacedGlyph p;
  const ImFontGlyph* g = font->FindGlyphNoFallback(id);
  if (!g) return p;
  const ImFontAtlas* atlas = font->ContainerAtlas;
  p.x0 = static_cast<int>(std::lround(g->U0 * atlas->TexWidth));
  p.x1 = static_cast<int>(std::lround(g->U1 * atlas->TexWidth));
  p.y0 = static_cast<int>(std::lround(g->V0 * atlas->TexHeight));
  p.y1 = static_cast<int>(std::lround(g->V1 * atlas->TexHeight));
  for (int y = p.y0; y < p.y1; ++y)
    for (int x = p.x0; x < p.x1; ++x) p.pixels.push_back(atlas->TexPixelsRGBA32[y * atlas->TexWidth + x]);
  return p;
}

TEST(GlyphAtlas, StartsSmallWithWhatTheInterfaceDrawsAndAddsOnlyTheNewGlyph) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  EXPECT_LE(atlas->TexWidth * atlas->TexHeight, 512 * 512);
  for (ImFont* font : {layer.ui_font(), layer.mono_font()}) {
    for (ImWchar cp : {ImWchar('A'), ImWchar('~'), ImWchar(0x2318), ImWchar(0x2026), ImWchar(0xFFFD)})
      EXPECT_NE(font->FindGlyphNoFallback(cp), nullptr) << std::hex << cp;
    // Whole blocks are not: Cyrillic waits until a text shows it.
    EXPECT_EQ(font->FindGlyphNoFallback(ImWchar(0x0416)), nullptr);
  }
  const PlacedGlyph a = placed(layer.ui_font(), 'A');
  layer.to_display(std::string_view("Ж"));
  auto upload = layer.update_atlas(atlas);
  ASSERT_TRUE(upload);
  EXPECT_FALSE(upload->whole);
  for (ImFont* font : {layer.ui_font(), layer.mono_font()}) {
    PlacedGlyph zhe = placed(font, ImWchar(0x0416));
    ASSERT_FALSE(zhe.pixels.empty());
    EXPECT_GE(zhe.x0, upload->rect.x);
    EXPECT_GE(zhe.y0, upload->rect.y);
    EXPECT_LE(zhe.x1, upload->rect.x + upload->rect.w);
    EXPECT_LE(zhe.y1, upload->rect.y + upload->rect.h);
  }
  EXPECT_EQ(placed(layer.ui_font(), 'A'), a);
  EXPECT_FALSE(layer.update_atlas(atlas)) << "nothing new: nothing to upload";
}

TEST(GlyphAtlas, GrowsWithoutLosingOrMovingAGlyph) {
  HeadlessUi ui;
  GlyphLayer& layer = ui.glyphs();
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  const char32_t rocket = layer.to_display(U'\U0001F680');
  rebuild_atlas(ui);
  const int first_area = atlas->TexWidth * atlas->TexHeight;
  std::vector<std::pair<ImWchar, PlacedGlyph>> before;
  for (ImWchar id : {ImWchar('A'), ImWchar('g'), ImWchar(0x2318), static_cast<ImWchar>(rocket)})
    before.emplace_back(id, placed(layer.mono_font(), id));
  const ImVec2 white = atlas->TexUvWhitePixel;
  const int white_x = static_cast<int>(white.x * atlas->TexWidth), white_y = static_cast<int>(white.y * atlas->TexHeight);

  // Rare scripts, symbols and emoji in bulk, at a large code size, until the texture grows.
  layer.set_sizes(14.0f, 40.0f);
  rebuild_atlas(ui);
  before.clear();
  for (ImWchar id : {ImWchar('A'), ImWchar('g'), ImWchar(0x2318), static_cast<ImWchar>(rocket)})
    before.emplace_back(id, placed(layer.mono_font(), id));
  std::vector<char32_t> wanted;
  for (char32_t cp = 0x0391; cp <= 0x03C9; ++cp) wanted.push_back(cp);   // Greek
  for (char32_t cp = 0x0410; cp <= 0x044F; ++cp) wanted.push_back(cp);   // Cyrillic
  for (char32_t cp = 0x0531; cp <= 0x0556; ++cp) wanted.push_back(cp);   // Armenian
  for (char32_t cp = 0x10D0; cp <= 0x10F0; ++cp) wanted.push_back(cp);   // Georgian
  for (char32_t cp = 0x4DC0; cp <= 0x4DFF; ++cp) wanted.push_back(cp);   // Yijing hexagrams
  for (char32_t cp = 0x1D100; cp <= 0x1D126; ++cp) wanted.push_back(cp); // musical symbols
  for (char32_t cp = 0x2200; cp <= 0x22FF; ++cp) wanted.push_back(cp);   // mathematical operators
  for (char32_t cp = 0x1F600; cp <= 0x1F64F; ++cp) wanted.push_back(cp); // emoji
  std::vector<char32_t> shown;
  bool grew = false;
  for (char32_t cp : wanted) {
    shown.push_back(layer.to_display(cp));
    if (shown.size() % 40 == 0) {
      const int area = atlas->TexWidth * atlas->TexHeight;
      auto upload = layer.update_atlas(atlas);
      if (atlas->TexWidth * atlas->TexHeight != area) {
        grew = true;
        ASSERT_TRUE(upload && upload->whole) << "a grown texture is sent whole";
      }
    }
  }
  rebuild_atlas(ui);
  EXPECT_TRUE(grew);
  EXPECT_GT(atlas->TexWidth * atlas->TexHeight, first_area);
  for (const auto& [id, was] : before) EXPECT_EQ(placed(layer.mono_font(), id), was) << std::hex << id;
  EXPECT_EQ(atlas->TexPixelsRGBA32[white_y * atlas->TexWidth + white_x], 0xFFFFFFFFu);
  int missing = 0;
  for (char32_t id : shown)
    for (ImFont* font : {layer.ui_font(), layer.mono_font(), layer.heading_font()})
      missing += font->FindGlyphNoFallback(static_cast<ImWchar>(id)) == nullptr;
  // Only code points no font has may be missing (they draw as ImGui's fallback mark).
  EXPECT_LT(missing, 60);
  EXPECT_EQ(layer.built_source(U'\U0001F600'), GlyphSource::Emoji);
  EXPECT_EQ(layer.built_source(U'\U0001D11E'), GlyphSource::Symbols);
  EXPECT_EQ(layer.built_source(U'\u0416'), GlyphSource::TextFont);
  EXPECT_TRUE(layer.mono_font()->FindGlyph(static_cast<ImWchar>(layer.to_display(U'\U0001F600')))->Colored);
}

TEST(GlyphScaler, AveragesInPremultipliedSpaceAndUnpremultiplies) {
  // Two source pixels (BGRA, premultiplied): opaque red and fully transparent.
  const uint8_t src[] = {0, 0, 255, 255, 0, 0, 0, 0};
  std::vector<uint8_t> one = scale_bgra_premultiplied(src, 2, 1, 8, 1, 1);
  ASSERT_EQ(one.size(), 4u);
  EXPECT_EQ(one[0], 255);  // still pure red, not darkened by the transparent neighbour
  EXPECT_EQ(one[1], 0);
  EXPECT_EQ(one[2], 0);
  EXPECT_NEAR(one[3], 128, 1);
  // Half-transparent premultiplied blue (0, 0, 100, 100 as RGBA) → straight (0, 0, 255, 100).
  const uint8_t blue[] = {100, 0, 0, 100};
  std::vector<uint8_t> b = scale_bgra_premultiplied(blue, 1, 1, 4, 1, 1);
  EXPECT_EQ(b, (std::vector<uint8_t>{0, 0, 255, 100}));
  // Empty input gives a transparent image of the asked size.
  EXPECT_EQ(scale_bgra_premultiplied(nullptr, 0, 0, 0, 2, 1), std::vector<uint8_t>(8, 0));
}

}  // namespace
}  // namespace tarn::test
