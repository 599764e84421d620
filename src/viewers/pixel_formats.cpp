#include "viewers/pixel_formats.h"

#include <cstring>

namespace tarn {

RgbaImage rgba_from_premultiplied_bgra(const uint8_t* data, uint32_t width, uint32_t height, size_t stride) {
  RgbaImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(size_t(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = data + size_t(y) * stride;
    uint8_t* dst = out.pixels.data() + size_t(y) * width * 4;
    for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
      uint32_t a = src[3];
      if (a == 255) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      } else if (a == 0) {
        dst[0] = dst[1] = dst[2] = 0;
      } else {
        // Rounded division; a premultiplied channel above alpha is damage, clamp it.
        auto un = [a](uint32_t c) { return static_cast<uint8_t>(c >= a ? 255 : (c * 255 + a / 2) / a); };
        dst[0] = un(src[2]);
        dst[1] = un(src[1]);
        dst[2] = un(src[0]);
      }
      dst[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

RgbaImage rgba_from_rows(const uint8_t* data, uint32_t width, uint32_t height, size_t stride, int channels) {
  RgbaImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(size_t(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = data + size_t(y) * stride;
    uint8_t* dst = out.pixels.data() + size_t(y) * width * 4;
    if (channels == 4) {
      std::memcpy(dst, src, size_t(width) * 4);
      continue;
    }
    for (uint32_t x = 0; x < width; ++x, src += channels, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 255;
    }
  }
  return out;
}

}  // namespace tarn
