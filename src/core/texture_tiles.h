// How a picture is cut into textures the GPU accepts. A GPU refuses a texture wider or taller
// than its limit (GL_MAX_TEXTURE_SIZE, 16384 on common drivers); a larger picture is split
// into a grid of tiles rather than scaled, so zooming in still shows every pixel. Pure.
#pragma once
#include <cstdint>
#include <vector>

namespace tarn {

// A rectangle of pixels in a picture.
struct TileRect {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TileRect&, const TileRect&) = default;
};

// The tiles of a `width` × `height` picture under a limit of `max_side` pixels per side: the
// whole picture when it fits (or when the limit is unknown, 0); else a grid of as few columns
// and rows as the limit allows, their sizes differing by a pixel at most, row by row.
// Empty for a picture without pixels.
std::vector<TileRect> plan_texture_tiles(uint32_t width, uint32_t height, uint32_t max_side);

}  // namespace tarn
