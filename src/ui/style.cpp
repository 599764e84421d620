/*
 * Builds the interface's colours and sizes from a theme's palette plus fixed greys for dark or
 * light, and blends premultiplied colours. style() returns the current GlyphLayer's values, or a
 * fallback built once on first use when there is no layer.
 */
#include "ui/style.h"

#include <algorithm>

#include "ui/glyphs/glyphs.h"

namespace tarn {

Rgba over(Rgba bottom, Rgba top) {
  auto mix = [&](uint8_t b, uint8_t t) {
    // Adding 127 rounds the division to nearest: b 200 under t 64 with alpha 128 gives 64 + 100 =
    // 164. An additive colour such as faint_bg has alpha 0, so 5 over 255 makes 260 and needs the
    // cap.
    int v = t + (b * (255 - top.a) + 127) / 255;
    return static_cast<uint8_t>(std::min(v, 255));
  };
  return {mix(bottom.r, top.r), mix(bottom.g, top.g), mix(bottom.b, top.b), mix(bottom.a, top.a)};
}

UiStyle make_ui_style(Theme theme, float mono_size) {
  UiStyle s;
  s.theme = theme;
  s.palette = theme_palette(theme);
  s.dark = s.palette.dark;
  const ThemePalette& p = s.palette;
  s.text = p.text;
  s.weak_text = scale_color(p.text, s.weak_alpha);
  s.selection_bg = p.selection;
  s.selection_stroke = p.accent;
  s.hyperlink = p.accent;
  s.window_outline = p.extreme_bg;
  s.panel_outline = scale_color(p.extreme_bg, 0.4f);
  s.faint_bg = Rgba{5, 5, 5, 0};
  s.error_fg = rgb(0xff0000);
  if (s.dark) {
    // Values follow WidgetLook's field order: fill, weak fill, outline width and colour,
    // foreground width and colour, rounding. Reordering that struct would silently shift them.
    s.noninteractive = {p.window, rgb(0x1b1b1b), 1.0f, rgb(0x3c3c3c), 1.0f, p.text, 4};
    s.inactive = {white_alpha(12), rgb(0x323232), 0.0f, Rgba{0, 0, 0, 0}, 1.0f, p.text, 4};
    s.hovered = {white_alpha(24), rgb(0x404040), 1.0f, rgb(0x969696), 1.5f, rgb(0xf5f5f5), 4};
    s.active = {white_alpha(38), rgb(0x282828), 1.0f, rgb(0xffffff), 2.0f, rgb(0xffffff), 4};
    s.open = {white_alpha(24), rgb(0x2d2d2d), 1.0f, rgb(0x3c3c3c), 1.0f, rgb(0xd2d2d2), 4};
    s.caret = rgb(0xc0deff);
    s.code_bg = rgb(0x404040);
    s.warn_fg = rgb(0xff8f00);
  } else {
    s.noninteractive = {p.window, rgb(0xf8f8f8), 1.0f, rgb(0xbebebe), 1.0f, p.text, 4};
    s.inactive = {black_alpha(10), rgb(0xe6e6e6), 0.0f, Rgba{0, 0, 0, 0}, 1.0f, p.text, 4};
    s.hovered = {black_alpha(18), rgb(0xdcdcdc), 1.0f, rgb(0x696969), 1.5f, rgb(0x000000), 4};
    s.active = {black_alpha(28), rgb(0xa5a5a5), 1.0f, rgb(0x000000), 2.0f, rgb(0x000000), 4};
    s.open = {black_alpha(18), rgb(0xdcdcdc), 1.0f, rgb(0xa0a0a0), 1.0f, rgb(0x000000), 4};
    s.caret = rgb(0x00537d);
    s.code_bg = rgb(0xe6e6e6);
    s.warn_fg = rgb(0xff6400);
  }
  // Has to come after the branches, which set the active look.
  s.strong_text = s.active.fg;
  // NaN compares false everywhere; fall back to the default size rather than pass it on.
  s.mono_size = mono_size == mono_size ? std::clamp(mono_size, 6.0f, 72.0f) : 14.0f;
  return s;
}

namespace ui {

const UiStyle& style() {
  if (GlyphLayer* g = GlyphLayer::current()) return g->style();
  static const UiStyle fallback = make_ui_style(Theme::OneDark, 14.0f);
  return fallback;
}

}  // namespace ui
}  // namespace tarn
