// Decoding raster pictures into RGBA frames: gdk-pixbuf for PNG, JPEG, GIF, BMP, ICO and TIFF,
// libwebp for WebP. The format comes from the bytes, not the file name, and only these formats
// are decoded (gdk-pixbuf's other loaders, SVG among them, are never reached this way). Every
// decode first checks the declared size against MAX_DECODED_PIXELS (image_header.h).
// Main thread (opening a path); no ImGui here.
#pragma once
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/decoded_picture.h"
#include "core/result.h"

namespace tarn {

// Every frame of an animated GIF, each a full picture of the canvas, with the delays the file
// gives (frame_delay_from_ratio of hundredths × 10 over 1). Fails with "Empty GIF" when the
// file holds no image. Bytes that are not a GIF are decoded as one picture.
Result<DecodedPicture> decode_gif_frames(std::string_view bytes);

// One picture of 100 ms, whatever supported format the bytes hold (the first frame of an
// animation).
Result<DecodedPicture> decode_still_picture(std::string_view bytes);

}  // namespace tarn
