/*
 * Turns the compiled-in PNG into an owned RgbaImage, copying stb_image's buffer before freeing it.
 */
#include "app/app_icon.h"

#include <stb_image.h>

namespace tarn {

std::optional<RgbaImage> decode_app_icon() {
  auto bytes = APP_ICON_PNG();
  int w = 0, h = 0, channels = 0;
  // The final 4 forces RGBA output, whatever `channels` reports.
  unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!px) return std::nullopt;
  RgbaImage img;
  img.width = static_cast<uint32_t>(w);
  img.height = static_cast<uint32_t>(h);
  img.pixels.assign(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return img;
}

}  // namespace tarn
