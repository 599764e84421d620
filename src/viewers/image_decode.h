// Decoding raster pictures into frames of straight RGBA rows: gdk-pixbuf for PNG, JPEG, GIF,
// BMP, ICO and TIFF, libwebp for WebP. The format comes from the bytes, not the file name, and
// only these formats are decoded (gdk-pixbuf's other loaders, SVG among them, are never reached
// this way). Every decode first checks the declared size against MAX_DECODED_PIXELS
// (image_header.h). A frame stays where its decoder put it (no copy of a still picture is
// made), so the helper writes it out from there. Picture helper only; no ImGui here.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/rgba_image.h"
#include "viewers/pixel_formats.h"

namespace tarn {

// One frame: its rows, whatever keeps them alive, and its delay.
struct RowsFrame {
  PixelRows rows;
  std::shared_ptr<const void> keep;
  std::chrono::milliseconds delay{100};
};

struct RowsPicture {
  std::vector<RowsFrame> frames;  // never empty on success
  uint64_t width = 0;             // of the first frame
  uint64_t height = 0;
};

// A frame that owns its pixels.
RowsFrame frame_of(RgbaImage image, std::chrono::milliseconds delay);

// Every frame of an animated GIF, each a full picture of the canvas, with the delays the file
// gives (frame_delay_from_ratio of hundredths × 10 over 1). Fails with "Empty GIF" when the
// file holds no image. Bytes that are not a GIF are decoded as one picture.
Result<RowsPicture> decode_gif_frames(std::string_view bytes);

// One picture of 100 ms, whatever supported format the bytes hold (the first frame of an
// animation).
Result<RowsPicture> decode_still_picture(std::string_view bytes);

}  // namespace tarn
