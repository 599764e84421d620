// Themes: each theme's colours land in the right ImGui style slots, a theme leaves nothing of
// the one before, applying is idempotent, and the code font size reaches the code font only.
#include "ui/appearance.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>

#include "app/headless.h"
#include "core/theme.h"
#include "support/fixtures.h"
#include "ui/glyphs/glyphs.h"
#include "ui/style.h"
#include "ui/widgets.h"
#include "support/ui_test_frame.h"

namespace tarn::test {
namespace {

// The tests that loop over themes visit just what is listed here, so a new theme must be added by
// hand to be covered. OneLight sits between dark themes, so a loop that keeps one context goes
// from dark to light and back.
constexpr Theme ALL_THEMES[] = {Theme::OneDark, Theme::OneLight, Theme::GitHubDark, Theme::Monokai};

// The comparison is exact, with no tolerance: the expected colour goes through to_imvec4, and a
// slot filled by other arithmetic could fail on its last bit.
bool same_colour(const ImVec4& a, Rgba b) {
  ImVec4 v = ui::to_imvec4(b);
  return a.x == v.x && a.y == v.y && a.z == v.z && a.w == v.w;
}

bool same_vec(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

// Field by field: the struct has padding bytes that a copy need not keep.
bool same_style(const ImGuiStyle& a, const ImGuiStyle& b) {
  // Colours are compared by their bits, which is stricter than ==: 0.0 and -0.0 would count as
  // different. ImVec4 is four floats, so it has no padding to upset this.
  for (int i = 0; i < ImGuiCol_COUNT; ++i)
    if (std::memcmp(&a.Colors[i], &b.Colors[i], sizeof(ImVec4)) != 0) return false;
  // The two arrays are matched by position, so both must name the same fields in the same order. A
  // field left out of both goes uncompared.
  const float fa[] = {a.Alpha, a.DisabledAlpha, a.WindowRounding, a.WindowBorderSize, a.ChildRounding,
                      a.ChildBorderSize, a.PopupRounding, a.PopupBorderSize, a.FrameRounding, a.FrameBorderSize,
                      a.IndentSpacing, a.ColumnsMinSpacing, a.ScrollbarSize, a.ScrollbarRounding, a.GrabMinSize,
                      a.GrabRounding, a.LogSliderDeadzone, a.TabRounding, a.TabBorderSize, a.TabMinWidthForCloseButton,
                      a.MouseCursorScale, a.CurveTessellationTol, a.CircleTessellationMaxError};
  const float fb[] = {b.Alpha, b.DisabledAlpha, b.WindowRounding, b.WindowBorderSize, b.ChildRounding,
                      b.ChildBorderSize, b.PopupRounding, b.PopupBorderSize, b.FrameRounding, b.FrameBorderSize,
                      b.IndentSpacing, b.ColumnsMinSpacing, b.ScrollbarSize, b.ScrollbarRounding, b.GrabMinSize,
                      b.GrabRounding, b.LogSliderDeadzone, b.TabRounding, b.TabBorderSize, b.TabMinWidthForCloseButton,
                      b.MouseCursorScale, b.CurveTessellationTol, b.CircleTessellationMaxError};
  // The size of fa sets how many bytes are read from both arrays, so fb must be just as long.
  if (std::memcmp(fa, fb, sizeof(fa)) != 0) return false;
  return same_vec(a.WindowPadding, b.WindowPadding) && same_vec(a.WindowMinSize, b.WindowMinSize) &&
         same_vec(a.WindowTitleAlign, b.WindowTitleAlign) && same_vec(a.FramePadding, b.FramePadding) &&
         same_vec(a.ItemSpacing, b.ItemSpacing) && same_vec(a.ItemInnerSpacing, b.ItemInnerSpacing) &&
         same_vec(a.CellPadding, b.CellPadding) && same_vec(a.TouchExtraPadding, b.TouchExtraPadding) &&
         same_vec(a.ButtonTextAlign, b.ButtonTextAlign) && same_vec(a.SelectableTextAlign, b.SelectableTextAlign) &&
         same_vec(a.DisplayWindowPadding, b.DisplayWindowPadding) &&
         same_vec(a.DisplaySafeAreaPadding, b.DisplaySafeAreaPadding) &&
         a.WindowMenuButtonPosition == b.WindowMenuButtonPosition && a.ColorButtonPosition == b.ColorButtonPosition &&
         a.AntiAliasedLines == b.AntiAliasedLines && a.AntiAliasedLinesUseTex == b.AntiAliasedLinesUseTex &&
         a.AntiAliasedFill == b.AntiAliasedFill;
}

TEST(Appearance, EachThemesColoursLandInTheirSlots) {
  // One context serves the whole loop, so each theme after the first is applied over the one
  // before. A slot that a theme failed to set would still hold the earlier colour.
  HeadlessUi ui;
  for (Theme t : ALL_THEMES) {
    apply_appearance(t, 14.0f);
    const ThemePalette p = theme_palette(t);
    const ImVec4* c = ImGui::GetStyle().Colors;
    SCOPED_TRACE(static_cast<int>(t));
    EXPECT_TRUE(same_colour(c[ImGuiCol_FrameBg], p.panel));
    EXPECT_TRUE(same_colour(c[ImGuiCol_WindowBg], p.window));
    EXPECT_EQ(c[ImGuiCol_ChildBg].w, 0.0f);  // scroll regions show the panel they sit in
    EXPECT_TRUE(same_colour(c[ImGuiCol_PopupBg], p.window));
    EXPECT_TRUE(same_colour(c[ImGuiCol_Text], p.text));
    EXPECT_TRUE(same_colour(c[ImGuiCol_TextSelectedBg], p.selection));
    EXPECT_TRUE(same_colour(c[ImGuiCol_Header], p.selection));
    EXPECT_TRUE(same_colour(c[ImGuiCol_NavHighlight], p.accent));
    EXPECT_TRUE(same_colour(c[ImGuiCol_CheckMark], p.accent));
    EXPECT_TRUE(same_colour(c[ImGuiCol_SliderGrab], p.accent));
    EXPECT_TRUE(same_colour(c[ImGuiCol_Border], p.extreme_bg));
    // The tolerance is smaller than one 8-bit step (1/255, about 0.0039): an alpha stored as 153
    // gives 0.6 and passes, while 152 gives about 0.596 and fails.
    EXPECT_NEAR(c[ImGuiCol_TextDisabled].w, 0.6f, 0.003f);
    // Buttons: the translucent fills of the base, at rest, hovered, pressed.
    uint8_t rest = p.dark ? 12 : 10, hover = p.dark ? 24 : 18, press = p.dark ? 38 : 28;
    // Dark themes lighten what lies under a button with translucent white, light ones darken it
    // with translucent black; the alpha grows from rest to hover to press.
    auto fill = [&](uint8_t a) { return p.dark ? white_alpha(a) : black_alpha(a); };
    EXPECT_TRUE(same_colour(c[ImGuiCol_Button], fill(rest)));
    EXPECT_TRUE(same_colour(c[ImGuiCol_ButtonHovered], fill(hover)));
    EXPECT_TRUE(same_colour(c[ImGuiCol_ButtonActive], fill(press)));
    const ImGuiStyle& st = ImGui::GetStyle();
    EXPECT_EQ(st.FrameRounding, 4.0f);
    EXPECT_EQ(st.WindowRounding, 6.0f);
    EXPECT_EQ(st.PopupRounding, 6.0f);
    EXPECT_EQ(st.WindowBorderSize, 1.0f);
    const UiStyle& s = ui::style();
    EXPECT_EQ(s.theme, t);
    EXPECT_EQ(s.dark, t != Theme::OneLight);
    EXPECT_EQ(s.text, p.text);
    // These two follow the dark flag alone, so the three dark themes share the same values.
    EXPECT_EQ(s.strong_text, p.dark ? rgb(0xffffff) : rgb(0x000000));
    EXPECT_EQ(s.caret, p.dark ? rgb(0xc0deff) : rgb(0x00537d));
    EXPECT_EQ(s.caret_blink, 0.5f);
    EXPECT_EQ(s.weak_alpha, 0.6f);
  }
}

TEST(Appearance, OneLightAfterOneDarkLeavesNoDarkColour) {
  // The copy is held outside the block because the context it comes from is gone when the block
  // ends; the second context then starts afresh.
  ImGuiStyle fresh_light;
  {
    HeadlessUi ui;
    apply_appearance(Theme::OneLight, 14.0f);
    fresh_light = ImGui::GetStyle();
  }
  HeadlessUi ui;
  apply_appearance(Theme::OneDark, 14.0f);
  // Another theme at another size comes in between, so the return to OneLight has to undo a font
  // size of 18 as well as two sets of colours.
  apply_appearance(Theme::Monokai, 18.0f);
  apply_appearance(Theme::OneLight, 14.0f);
  EXPECT_TRUE(same_style(ImGui::GetStyle(), fresh_light));
  EXPECT_EQ(ui::style(), make_ui_style(Theme::OneLight, 14.0f));
}

TEST(Appearance, ApplyingTwiceEqualsOnce) {
  for (Theme t : ALL_THEMES) {
    // A new context for each theme makes the first call start from untouched style values and the
    // second from its own result. A change that compounds, such as scaling a size in place, would
    // show as a difference.
    HeadlessUi ui;
    apply_appearance(t, 16.0f);
    ImGuiStyle once = ImGui::GetStyle();
    UiStyle once_values = ui::style();
    apply_appearance(t, 16.0f);
    EXPECT_TRUE(same_style(ImGui::GetStyle(), once)) << static_cast<int>(t);
    EXPECT_EQ(ui::style(), once_values);
  }
}

TEST(Appearance, FontSizeReachesTheCodeFontOnly) {
  HeadlessUi ui;
  apply_appearance(Theme::OneDark, 20.0f);
  // ImGui fixes a font's FontSize when the atlas is built, so the fonts are read only after this
  // rebuild.
  rebuild_atlas(ui);
  EXPECT_FLOAT_EQ(ui::style().mono_size, 20.0f);
  EXPECT_FLOAT_EQ(ui.glyphs().mono_font()->FontSize, 20.0f);
  EXPECT_FLOAT_EQ(ui.glyphs().ui_font()->FontSize, UI_FONT_SIZE);
  // Out-of-range sizes are clamped to 6..72.
  apply_appearance(Theme::OneDark, 500.0f);
  // The clamp shows in the style values straight after the call, so this check needs no rebuild.
  EXPECT_FLOAT_EQ(ui::style().mono_size, 72.0f);
}

TEST(Appearance, SyncFollowsTheSettingsBeforeTheFrame) {
  HeadlessUi ui;
  AppState app = make_test_app();
  ui.attach(app);
  app.settings.theme = Theme::GitHubDark;
  app.settings.font_size = 18.0f;
  // The test never calls apply_appearance: a single frame has to pick up both the theme and the
  // size from the settings, the code font included.
  ui.frame(app);
  EXPECT_TRUE(same_colour(ImGui::GetStyle().Colors[ImGuiCol_WindowBg], rgb(0x161b22)));
  EXPECT_FLOAT_EQ(ui.glyphs().mono_font()->FontSize, 18.0f);
  app.settings.theme = Theme::OneLight;
  ui.frame(app);
  EXPECT_TRUE(same_colour(ImGui::GetStyle().Colors[ImGuiCol_WindowBg], rgb(0xeaeaea)));
  EXPECT_FALSE(ui::style().dark);
}

// Alpha is scaled along with the colour. With 0.9, 0x61afef gives 97 to 87.3, 175 to 157.5 and 239
// to 215.1, stored as 87, 158 and 215, and alpha 229.5 becomes 230: halves round up. Results
// outside the byte range stop at its ends, so 128 times 3 gives 255 and a negative factor gives 0.
TEST(ThemeColours, ScaleColorRoundsEachPremultipliedChannel) {
  struct Case {
    Rgba in;
    float factor;
    Rgba out;
  } cases[] = {
      {rgb(0xffffff), 0.8f, Rgba{204, 204, 204, 204}},
      {rgb(0xffffff), 0.75f, Rgba{191, 191, 191, 191}},
      {rgb(0x181a1f), 0.4f, Rgba{10, 10, 12, 102}},
      {rgb(0x61afef), 0.9f, Rgba{87, 158, 215, 230}},
      {rgb(0x282c34), 0.0f, Rgba{0, 0, 0, 0}},
      {rgb(0x808080), 3.0f, Rgba{255, 255, 255, 255}},
      {rgb(0x808080), -1.0f, Rgba{0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(scale_color(c.in, c.factor), c.out) << c.factor;
}

TEST(ThemeColours, PalettesAreTheFourThemes) {
  EXPECT_EQ(theme_palette(Theme::OneDark).panel, rgb(0x282c34));
  EXPECT_EQ(theme_palette(Theme::OneLight).accent, rgb(0x526fff));
  EXPECT_EQ(theme_palette(Theme::GitHubDark).selection, rgb(0x1f6feb));
  EXPECT_EQ(theme_palette(Theme::Monokai).extreme_bg, rgb(0x141414));
  EXPECT_FALSE(theme_palette(Theme::OneLight).dark);
  // By the scaling case above, this outline is 10, 10, 12 with alpha 102.
  EXPECT_EQ(make_ui_style(Theme::OneDark, 14).panel_outline, scale_color(rgb(0x181a1f), 0.4f));
}

}  // namespace
}  // namespace tarn::test
