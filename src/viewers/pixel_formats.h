// Turning decoder and renderer pixel layouts into our RgbaImage (straight 8-bit RGBA, rows top
// to bottom, no padding). No ImGui here.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/rgba_image.h"

namespace tarn {

// Cairo's ARGB32 and poppler's argb32 as bytes on a little-endian machine: B, G, R, A with the
// colour premultiplied by alpha. Fully transparent pixels become transparent black.
RgbaImage rgba_from_premultiplied_bgra(const uint8_t* data, uint32_t width, uint32_t height, size_t stride);

// 8-bit RGB or RGBA rows (3 or 4 channels, straight alpha) with a row stride.
RgbaImage rgba_from_rows(const uint8_t* data, uint32_t width, uint32_t height, size_t stride, int channels);

}  // namespace tarn
