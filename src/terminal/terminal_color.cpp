/*
 * Turns a cell's colour into an opaque RGBA value: direct RGB passes through, and an index picks
 * the table, the cube or the grey ramp by its range.
 */
#include "terminal/terminal_color.h"

namespace tarn {

const std::array<Rgba, 16> terminal_palette = {
    rgb(0x1e1e1e), rgb(0xe06c75), rgb(0x98c379), rgb(0xe5c07b), rgb(0x61afef), rgb(0xc678dd),
    rgb(0x56b6c2), rgb(0xabb2bf), rgb(0x5c6370), rgb(0xeb8089), rgb(0xa8d785), rgb(0xf5d087),
    rgb(0x75c3ff), rgb(0xda8cf1), rgb(0x6acad6), rgb(0xffffff),
};

Rgba terminal_color(const CellColor& color) {
  switch (color.kind) {
    case CellColor::Kind::Default: return TERMINAL_DEFAULT_FG;
    case CellColor::Kind::Rgb: return Rgba{color.r, color.g, color.b, 255};
    case CellColor::Kind::Indexed: break;
  }
  const int i = color.index;
  if (i < 16) return terminal_palette[i];
  if (i < 232) {
    // The base-six digits of n are red, green and blue: index 208 gives n = 192, digits 5, 2, 0,
    // so 255, 135, 0.
    const int n = i - 16;
    auto level = [](int l) { return static_cast<uint8_t>(l == 0 ? 0 : 55 + 40 * l); };
    return Rgba{level(n / 36), level((n / 6) % 6), level(n % 6), 255};
  }
  // Index 232 gives 8 and 255 gives 238, so the ramp fits a byte.
  const auto grey = static_cast<uint8_t>(8 + 10 * (i - 232));
  return Rgba{grey, grey, grey, 255};
}

}  // namespace tarn
