/*
 * Turns a decoded image into one GPU texture or a set of tiles through the installed uploader, and
 * draws either kind. upload_texture checks the image, plans the parts by the size limit and
 * uploads them in turn; draw_texture tells the two kinds apart by whether the tile list is empty.
 */
#include "ui/textures.h"

namespace tarn {
namespace {

// Installed by the host before the first frame and kept for the process, like the renderer.
struct Installed {
  TextureUploader uploader;
  uint32_t max_side = 0;
};

Installed& installed() {
  static Installed state;
  return state;
}

ImTextureID imgui_id(uint64_t id) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)); }

}  // namespace

void set_texture_uploader(TextureUploader uploader, uint32_t max_side) {
  installed() = Installed{std::move(uploader), max_side};
}

TextureRef upload_texture(const RgbaImage& image, const std::string& name) {
  const Installed& gpu = installed();
  // The byte count is worked out in size_t, as 40000 by 40000 pixels need 6.4 billion bytes, more
  // than 32 bits hold. A short buffer is refused before the uploader can read past its end.
  if (!gpu.uploader || image.width == 0 || image.height == 0 ||
      image.pixels.size() < size_t(image.width) * image.height * 4)
    return nullptr;
  const std::vector<TileRect> parts = plan_texture_tiles(image.width, image.height, gpu.max_side);
  if (parts.size() == 1) {
    TextureRef texture = gpu.uploader(image, parts.front(), name);
    if (texture) texture->name = name;
    return texture;
  }
  auto tiled = std::make_shared<GpuTexture>();
  tiled->width = image.width;
  tiled->height = image.height;
  tiled->name = name;
  for (const TileRect& part : parts) {
    const std::string tile_name = name + "@" + std::to_string(part.x) + "," + std::to_string(part.y);
    TextureRef tile = gpu.uploader(image, part, tile_name);
    if (!tile) return nullptr;  // the tiles made so far are freed with `tiled`
    tile->name = tile_name;
    tiled->tiles.push_back(GpuTexture::Tile{std::move(tile), part});
  }
  return tiled;
}

void draw_texture(ImDrawList* dl, const GpuTexture& texture, ImVec2 min, ImVec2 max) {
  if (texture.tiles.empty()) {
    dl->AddImage(imgui_id(texture.id), min, max);
    return;
  }
  // The scale below divides by both sides.
  if (texture.width == 0 || texture.height == 0) return;
  const float sx = (max.x - min.x) / float(texture.width), sy = (max.y - min.y) / float(texture.height);
  const ImVec2 clip_min = dl->GetClipRectMin(), clip_max = dl->GetClipRectMax();
  for (const GpuTexture::Tile& tile : texture.tiles) {
    // Both corners are scaled from image coordinates, so neighbours meet without a gap: at scale
    // 0.5, a tile covering 0..512 ends at 256, where the one at 512 starts.
    const ImVec2 a(min.x + float(tile.rect.x) * sx, min.y + float(tile.rect.y) * sy);
    const ImVec2 b(min.x + float(tile.rect.x + tile.rect.width) * sx, min.y + float(tile.rect.y + tile.rect.height) * sy);
    if (b.x < clip_min.x || a.x > clip_max.x || b.y < clip_min.y || a.y > clip_max.y) continue;
    dl->AddImage(imgui_id(tile.texture->id), a, b);
  }
}

}  // namespace tarn
