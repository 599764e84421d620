#include "ui/textures.h"

#include <algorithm>

namespace tarn {
namespace {

// Installed by the host before the first frame and kept for the process, like the renderer.
TextureUploader& installed() {
  static TextureUploader uploader;
  return uploader;
}

}  // namespace

void set_texture_uploader(TextureUploader uploader) { installed() = std::move(uploader); }

TextureRef upload_texture(const RgbaImage& image, const std::string& name) {
  if (!installed() || image.width == 0 || image.height == 0 ||
      image.pixels.size() < size_t(image.width) * image.height * 4)
    return nullptr;
  TextureRef texture = installed()(image, name);
  if (texture) texture->name = name;
  return texture;
}

RgbaImage fit_texture_size(const RgbaImage& image, uint32_t max_side) {
  if (max_side == 0 || (image.width <= max_side && image.height <= max_side)) return image;
  double scale = std::min(double(max_side) / image.width, double(max_side) / image.height);
  RgbaImage out;
  out.width = std::max<uint32_t>(1, uint32_t(image.width * scale));
  out.height = std::max<uint32_t>(1, uint32_t(image.height * scale));
  out.pixels.resize(size_t(out.width) * out.height * 4);
  for (uint32_t y = 0; y < out.height; ++y) {
    uint32_t sy = std::min(image.height - 1, uint32_t((y + 0.5) / scale));
    for (uint32_t x = 0; x < out.width; ++x) {
      uint32_t sx = std::min(image.width - 1, uint32_t((x + 0.5) / scale));
      const uint8_t* src = image.pixels.data() + (size_t(sy) * image.width + sx) * 4;
      std::copy(src, src + 4, out.pixels.data() + (size_t(y) * out.width + x) * 4);
    }
  }
  return out;
}

}  // namespace tarn
