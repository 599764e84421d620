// How large a PDF page is shown and rendered: its display size in points from its boxes and
// rotation, and the pixel size of its image. Pure; both the editor and the PDF helper use it.
#pragma once
#include <cstdint>

namespace tarn {

// A4 in points, for pages whose box is degenerate.
inline constexpr float A4_WIDTH_PT = 595.2756f;
inline constexpr float A4_HEIGHT_PT = 841.8898f;

struct PdfBox {
  double left = 0, bottom = 0, right = 0, top = 0;
};

struct PdfPageSize {
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const PdfPageSize&, const PdfPageSize&) = default;
};

// The shown size of a page: its media box intersected with its crop box, A4 when that is
// (nearly) empty, each side at least 1 point, swapped for a page turned by 90 or 270 degrees.
PdfPageSize pdf_page_size(const PdfBox& media, const PdfBox& crop, int rotation_degrees);

// What a document opened without its password is reported as.
inline constexpr const char* PDF_LOCKED_TEXT = "Decryption(PasswordProtected)";

// Pixels per point of a rendered page (twice the screen's 1:1, so pages stay sharp on dense
// screens and when zoomed in), lowered for pages so large that one would exceed PDF_PAGE_PIXELS.
inline constexpr double PDF_RENDER_SCALE = 2.0;
inline constexpr double PDF_PAGE_PIXELS = 16.0 * 1024 * 1024;
// A side of a page image never exceeds this.
inline constexpr double PDF_MAX_SIDE = 65535.0;

struct PdfPixelSize {
  uint32_t width = 0;
  uint32_t height = 0;
  double scale = PDF_RENDER_SCALE;  // pixels per point actually used
  friend bool operator==(const PdfPixelSize&, const PdfPixelSize&) = default;
};

// The pixel size of a page shown `width` x `height` points: PDF_RENDER_SCALE pixels per point,
// each side clamped to PDF_MAX_SIDE and truncated, the scale lowered when the page would hold
// more than PDF_PAGE_PIXELS pixels.
PdfPixelSize pdf_page_pixels(float width, float height);

}  // namespace tarn
