// The four colour themes' palettes and the fixed meaning colours. No ImGui here; the style is
// built from these in appearance_view.cpp.
#pragma once
#include <cstdint>

#include "core/settings.h"

namespace tarn {

// Premultiplied RGBA bytes (our palette colours are opaque, so straight = premultiplied).
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

constexpr Rgba rgb(uint32_t hex) {
  return Rgba{static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex), 255};
}

struct ThemePalette {
  Rgba panel;
  Rgba window;
  Rgba text;
  Rgba selection;
  Rgba accent;
  Rgba extreme_bg;
  bool dark = true;
  // The code editor's git change bars, by kind of change (the same in every theme).
  Rgba change_added = rgb(0x98c379);
  Rgba change_modified = rgb(0xe5c07b);
  Rgba change_deleted = rgb(0xe06c75);
  friend bool operator==(const ThemePalette&, const ThemePalette&) = default;
};

ThemePalette theme_palette(Theme theme);

// Multiplies each premultiplied channel by `factor`, adds 0.5, truncates, clamps to 0..255.
Rgba scale_color(Rgba c, float factor);

// Meaning colours, the same in every theme.
inline constexpr Rgba COLOR_ERROR = rgb(0xe06c75);
inline constexpr Rgba COLOR_SUCCESS = rgb(0x98c379);
inline constexpr Rgba COLOR_INFO = rgb(0x61afef);
inline constexpr Rgba COLOR_WARNING = rgb(0xe5c07b);
inline constexpr Rgba COLOR_SECONDARY = rgb(0xa0a0a0);

}  // namespace tarn
