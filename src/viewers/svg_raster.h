// Rasterising an SVG drawing to one RGBA picture at its own size (librsvg + cairo). The drawing
// is parsed from bytes with no base location, so it can load nothing from the file system or
// the network; only pictures embedded as data: URLs. Picture helper only; no ImGui here.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "viewers/image_decode.h"
#include "viewers/image_header.h"

namespace tarn {

struct PixelSize {
  uint32_t width = 1;
  uint32_t height = 1;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A drawing's size in pixels: each side rounded up, kept within 32 bits, at least 1.
PixelSize svg_pixel_size(double width, double height);

// What librsvg may hold besides the drawing's own pixmap while it renders (svg_surface_budget.h):
// one more picture at the pixel budget.
inline constexpr uint64_t SVG_WORK_PIXELS = MAX_DECODED_PIXELS;

// Parses and renders the drawing with the identity transform into straight RGBA rows, kept in
// cairo's own pixmap. Errors: the parser's message,
// "Cannot allocate SVG pixmap" (for a size beyond MAX_DECODED_PIXELS, checked before the pixmap
// exists, and for a drawing whose filters, layers, patterns or embedded pictures would pass
// SVG_WORK_PIXELS, refused before they are allocated), or the renderer's message.
Result<RowsFrame> rasterize_svg(std::string_view bytes);

}  // namespace tarn
