#include "core/texture_tiles.h"

namespace tarn {
namespace {

// Cuts `length` into as few parts of at most `max_side` as possible, of nearly equal size (so
// no sliver tile of a few pixels is left at the end).
std::vector<std::pair<uint32_t, uint32_t>> spans(uint32_t length, uint32_t max_side) {
  const uint32_t count = length / max_side + (length % max_side != 0);
  const uint32_t base = length / count, extra = length % count;
  std::vector<std::pair<uint32_t, uint32_t>> out;
  uint32_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t size = base + (i < extra);
    out.emplace_back(at, size);
    at += size;
  }
  return out;
}

}  // namespace

std::vector<TileRect> plan_texture_tiles(uint32_t width, uint32_t height, uint32_t max_side) {
  if (width == 0 || height == 0) return {};
  if (max_side == 0 || (width <= max_side && height <= max_side)) return {TileRect{0, 0, width, height}};
  std::vector<TileRect> tiles;
  for (auto [y, h] : spans(height, max_side))
    for (auto [x, w] : spans(width, max_side)) tiles.push_back(TileRect{x, y, w, h});
  return tiles;
}

}  // namespace tarn
