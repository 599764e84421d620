/*
 * Supplies each theme's fixed colours and scales a colour channel by channel, alpha included.
 */
#include "core/theme.h"

#include <algorithm>
#include <cmath>

namespace tarn {

ThemePalette theme_palette(Theme theme) {
  switch (theme) {
    case Theme::OneDark:
      // Values go by position in ThemePalette's field order; the change colours keep their
      // defaults.
      return {rgb(0x282c34), rgb(0x21252b), rgb(0xabb2bf), rgb(0x3e4451), rgb(0x61afef), rgb(0x181a1f), true};
    case Theme::OneLight:
      return {rgb(0xfafafa), rgb(0xeaeaea), rgb(0x383a42), rgb(0xdcdee1), rgb(0x526fff), rgb(0xd7d7d7), false};
    case Theme::GitHubDark:
      return {rgb(0x0d1117), rgb(0x161b22), rgb(0xc9d1d9), rgb(0x1f6feb), rgb(0x58a6ff), rgb(0x30363d), true};
    case Theme::Monokai:
      return {rgb(0x272822), rgb(0x1e1f1c), rgb(0xf8f8f2), rgb(0x49483e), rgb(0xf92672), rgb(0x141414), true};
  }
  return theme_palette(Theme::OneDark);
}

Rgba scale_color(Rgba c, float f) {
  auto s = [f](uint8_t v) {
    // Halves round up: 97 × 0.5 = 48.5 gives 49. The clamp must precede the cast, since converting
    // an out-of-range float to uint8_t is undefined.
    float x = std::floor(static_cast<float>(v) * f + 0.5f);
    return static_cast<uint8_t>(std::clamp(x, 0.0f, 255.0f));
  };
  return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

}  // namespace tarn
