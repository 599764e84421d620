// The style values the interface reads after a theme is applied, in one place: the palette,
// the text colours, the caret, the per-state widget looks and the fixed colours. Built by
// make_ui_style (pure, no ImGui), installed by apply_appearance, read through ui::style().
// Colours are premultiplied RGBA like every Rgba (see core/theme.h); ui::to_imvec4 converts.
#pragma once
#include "core/settings.h"
#include "core/theme.h"

namespace tarn {

// One interaction state of a widget: its two fills, outline, foreground stroke and corners.
struct WidgetLook {
  Rgba fill;
  Rgba weak_fill;
  float outline_width = 0;  // 0: no outline
  Rgba outline;
  float fg_width = 1;
  Rgba fg;
  float rounding = 4;
  friend bool operator==(const WidgetLook&, const WidgetLook&) = default;
};

struct UiStyle {
  Theme theme = Theme::OneDark;
  ThemePalette palette;
  bool dark = true;

  Rgba text;         // the current text colour (no override is ever set: the theme's text colour)
  Rgba strong_text;  // the pressed state's foreground: white on dark, black on One Light
  float weak_alpha = 0.6f;
  Rgba weak_text;    // the text colour at 0.6 of its opacity

  Rgba caret;                // #c0deff on dark, #00537d on light
  float caret_width = 2.0f;
  float caret_blink = 0.5f;  // seconds on, then the same off

  Rgba selection_bg;      // the selection colour
  Rgba selection_stroke;  // 1-point outline of a selection, the accent colour
  Rgba hyperlink;         // the accent colour
  Rgba window_outline;    // the extreme background colour, 1 point
  Rgba panel_outline;     // the extreme background colour scaled by 0.4
  Rgba faint_bg;          // (5, 5, 5, 0): additive, no ImGui equivalent
  Rgba code_bg;
  Rgba warn_fg;
  Rgba error_fg;

  WidgetLook noninteractive, inactive, hovered, active, open;

  float window_rounding = 6;
  float menu_rounding = 6;
  float window_outline_width = 1;
  float resize_corner = 12;

  float mono_size = 14;  // the code font's pixel size (usable_font_size)
  float ui_size = 14;    // the interface font's pixel size

  friend bool operator==(const UiStyle&, const UiStyle&) = default;
};

// The style values of a theme at a code font size (clamped to 6..72).
UiStyle make_ui_style(Theme theme, float mono_size);

// Alpha-composites premultiplied `top` over `bottom`.
Rgba over(Rgba bottom, Rgba top);
// (v, v, v, v): white at alpha v, premultiplied.
constexpr Rgba white_alpha(uint8_t v) { return Rgba{v, v, v, v}; }
// (0, 0, 0, v): black at alpha v.
constexpr Rgba black_alpha(uint8_t v) { return Rgba{0, 0, 0, v}; }

namespace ui {
// The style installed in the current ImGui context (One Dark at 14 px when none is).
const UiStyle& style();
}  // namespace ui

}  // namespace tarn
