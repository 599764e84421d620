// A decoded picture: straight (not premultiplied) 8-bit RGBA, rows top to bottom.
#pragma once
#include <cstdint>
#include <vector>

namespace tarn {

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes
};

}  // namespace tarn
