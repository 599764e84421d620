/*
 * Converts pixel rows of several layouts into RGBA with straight alpha, and shrinks pictures. No
 * state is kept between calls: both premultiplied converters share one per-pixel step, and
 * rgba_from_rows() is copy_rgba_rows() over the full height. Source rows are located by their
 * stride, so padding is skipped, while newly made images are packed.
 */
#include "viewers/pixel_formats.h"

#include <algorithm>
#include <cstring>

namespace tarn {

namespace {

// One pixel: B, G, R, A premultiplied in `src` to R, G, B, A straight in `dst` (which may be
// `src` itself).
inline void straighten_pixel(const uint8_t* src, uint8_t* dst) {
  // All four bytes are read before the first write, because the in-place conversion passes the
  // same pointer twice.
  const uint32_t b = src[0], g = src[1], r = src[2], a = src[3];
  if (a == 255) {
    dst[0] = static_cast<uint8_t>(r);
    dst[1] = static_cast<uint8_t>(g);
    dst[2] = static_cast<uint8_t>(b);
  } else if (a == 0) {
    // Kept apart from the general case, which would divide by zero.
    dst[0] = dst[1] = dst[2] = 0;
  } else {
    // Rounded division; a premultiplied channel above alpha is damage, clamp it.
    auto un = [a](uint32_t c) { return static_cast<uint8_t>(c >= a ? 255 : (c * 255 + a / 2) / a); };
    // With alpha 128 a stored 64 becomes (64 * 255 + 64) / 128 = 128; adding half of alpha first
    // rounds to nearest.
    dst[0] = un(r);
    dst[1] = un(g);
    dst[2] = un(b);
  }
  dst[3] = static_cast<uint8_t>(a);
}

}  // namespace

RgbaImage rgba_from_premultiplied_bgra(const uint8_t* data, uint32_t width, uint32_t height, size_t stride) {
  RgbaImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(size_t(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = data + size_t(y) * stride;
    uint8_t* dst = out.pixels.data() + size_t(y) * width * 4;
    for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) straighten_pixel(src, dst);
  }
  return out;
}

void straighten_premultiplied_bgra(uint8_t* data, uint32_t width, uint32_t height, size_t stride) {
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* p = data + size_t(y) * stride;
    for (uint32_t x = 0; x < width; ++x, p += 4) straighten_pixel(p, p);
  }
}

// The caller keeps first + count within rows.height. Output starts at `out` whatever `first` is,
// so one small buffer can serve batch after batch.
void copy_rgba_rows(const PixelRows& rows, uint32_t first, uint32_t count, uint8_t* out) {
  const size_t row_bytes = size_t(rows.width) * 4;
  for (uint32_t y = first; y < first + count; ++y, out += row_bytes) {
    const uint8_t* src = rows.data + size_t(y) * rows.stride;
    if (rows.channels == 4) {
      std::memcpy(out, src, row_bytes);
      continue;
    }
    uint8_t* dst = out;
    for (uint32_t x = 0; x < rows.width; ++x, src += rows.channels, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 255;
    }
  }
}

RgbaImage rgba_from_rows(const uint8_t* data, uint32_t width, uint32_t height, size_t stride, int channels) {
  RgbaImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(size_t(width) * height * 4);
  copy_rgba_rows(PixelRows{data, width, height, stride, channels}, 0, height, out.pixels.data());
  return out;
}

RgbaImage scaled_to_fit(const PixelRows& rows, uint32_t max_side) {
  // The 1.0 keeps smaller pictures from growing. 1024 x 256 with a max_side of 256 gives 0.25, so
  // 256 x 64.
  const double scale = std::min({1.0, double(max_side) / rows.width, double(max_side) / rows.height});
  RgbaImage out;
  out.width = std::max<uint32_t>(1, uint32_t(rows.width * scale));
  out.height = std::max<uint32_t>(1, uint32_t(rows.height * scale));
  out.pixels.resize(size_t(out.width) * out.height * 4);
  uint8_t* dst = out.pixels.data();
  for (uint32_t y = 0; y < out.height; ++y) {
    // Samples at the output pixel's centre: at scale 0.25, row 0 takes source row 2. The clamp
    // matters when a side was raised to 1: a 1024 x 2 picture at 0.25 keeps one row, whose centre
    // also maps to row 2, past the end, so row 1 is used.
    const uint32_t sy = std::min(rows.height - 1, uint32_t((y + 0.5) / scale));
    const uint8_t* row = rows.data + size_t(sy) * rows.stride;
    for (uint32_t x = 0; x < out.width; ++x, dst += 4) {
      const uint32_t sx = std::min(rows.width - 1, uint32_t((x + 0.5) / scale));
      const uint8_t* src = row + size_t(sx) * rows.channels;
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = rows.channels == 4 ? src[3] : 255;
    }
  }
  return out;
}

}  // namespace tarn
