// Turning decoder and renderer pixel layouts into our RgbaImage (straight 8-bit RGBA, rows top
// to bottom, no padding). No ImGui here.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/rgba_image.h"

namespace tarn {

// Pixels as a decoder holds them: rows `stride` bytes apart, each `width` pixels of 3 (RGB) or
// 4 (RGBA, straight alpha) bytes.
struct PixelRows {
  const uint8_t* data = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t stride = 0;
  int channels = 4;
};

// Cairo's ARGB32 and poppler's argb32 as bytes on a little-endian machine: B, G, R, A with the
// colour premultiplied by alpha. Fully transparent pixels become transparent black.
RgbaImage rgba_from_premultiplied_bgra(const uint8_t* data, uint32_t width, uint32_t height, size_t stride);

// The same conversion in place: each pixel's bytes become R, G, B, A straight.
void straighten_premultiplied_bgra(uint8_t* data, uint32_t width, uint32_t height, size_t stride);

// 8-bit RGB or RGBA rows (3 or 4 channels, straight alpha) with a row stride.
RgbaImage rgba_from_rows(const uint8_t* data, uint32_t width, uint32_t height, size_t stride, int channels);

// Writes straight RGBA rows `first` up to `first + count` of `rows` to `out` (count × width × 4
// bytes).
void copy_rgba_rows(const PixelRows& rows, uint32_t first, uint32_t count, uint8_t* out);

// A copy no larger than `max_side` on either side, scaled down by sampling the nearest pixel
// and keeping the proportions (each side at least 1).
RgbaImage scaled_to_fit(const PixelRows& rows, uint32_t max_side);

}  // namespace tarn
