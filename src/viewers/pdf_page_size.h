// How large a PDF page is shown and rendered: its display size in points from its boxes and
// rotation, and the pixel size of its image. Pure; both the editor and the PDF helper use it.
#pragma once
#include <cstdint>

#include "core/pdf_page_message.h"

namespace tarn {

// A4 in points, for pages whose box is degenerate.
inline constexpr float A4_WIDTH_PT = 595.2756f;
inline constexpr float A4_HEIGHT_PT = 841.8898f;

struct PdfBox {
  double left = 0, bottom = 0, right = 0, top = 0;
};

// The shown size of a page: its media box intersected with its crop box, A4 when that is
// (nearly) empty, each side at least 1 point, swapped for a page turned by 90 or 270 degrees.
PdfPageSize pdf_page_size(const PdfBox& media, const PdfBox& crop, int rotation_degrees);

// The most pixels one page image holds: a page drawn larger is rendered at a lower scale.
inline constexpr double PDF_PAGE_PIXELS = 16.0 * 1024 * 1024;
// Pixels per point a page is ever rendered at (16x zoom on a dense screen).
inline constexpr float PDF_MAX_SCALE = 32.0f;
// A side of a page image never exceeds this.
inline constexpr double PDF_MAX_SIDE = 65535.0;

struct PdfPixelSize {
  uint32_t width = 0;
  uint32_t height = 0;
  double scale = 1.0;  // pixels per point actually used
  friend bool operator==(const PdfPixelSize&, const PdfPixelSize&) = default;
};

// The pixel size of a page shown `width` x `height` points at `scale` pixels per point (at most
// PDF_MAX_SCALE; one that is no positive number counts as 1): each side truncated, at least 1
// pixel and at most PDF_MAX_SIDE, the scale lowered when the page would hold more than
// PDF_PAGE_PIXELS pixels.
PdfPixelSize pdf_page_pixels(float width, float height, float scale);

}  // namespace tarn
