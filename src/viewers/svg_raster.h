// Rasterising an SVG drawing to one RGBA picture at its own size (librsvg + cairo). The drawing
// is parsed from bytes with no base location, so it can load nothing from the file system or
// the network. Main thread (opening a path); no ImGui here.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "core/rgba_image.h"

namespace tarn {

struct PixelSize {
  uint32_t width = 1;
  uint32_t height = 1;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A drawing's size in pixels: each side rounded up, kept within 32 bits, at least 1.
PixelSize svg_pixel_size(double width, double height);

// Parses and renders the drawing with the identity transform. Errors: the parser's message,
// "Cannot allocate SVG pixmap" (also for a size beyond MAX_DECODED_PIXELS, checked before the
// pixmap exists), or the renderer's message.
Result<RgbaImage> rasterize_svg(std::string_view bytes);

}  // namespace tarn
