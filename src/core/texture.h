// A GPU texture owned by logic records (image frames, PDF pages). The UI layer creates it and
// installs the release function, so logic never links the renderer; the texture is freed when
// the last owner drops it (always on the main thread: documents live there). A picture larger
// than the GPU takes in one texture is held as tiles, each a texture of its own.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/texture_tiles.h"

namespace tarn {

struct GpuTexture;
using TextureRef = std::shared_ptr<GpuTexture>;

struct GpuTexture {
  struct Tile {
    TextureRef texture;  // a plain texture of the tile's pixels
    TileRect rect;      // where they sit in the picture
  };
  uint64_t id = 0;  // the whole picture in one texture; 0 when it is tiled
  uint32_t width = 0;
  uint32_t height = 0;
  std::string name;  // for debugging ("frame_0", "pdf_3")
  std::function<void(uint64_t)> release;
  std::vector<Tile> tiles;  // left to right, then top to bottom; empty for one texture
  GpuTexture() = default;
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;
  ~GpuTexture() {
    if (release) release(id);
  }
};

}  // namespace tarn
