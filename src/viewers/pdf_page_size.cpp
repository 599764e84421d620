/*
 * Derives a page's display size in points from its boxes, and the pixel dimensions of its image
 * under limits on scale, area and side.
 */
#include "viewers/pdf_page_size.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarn {

PdfPageSize pdf_page_size(const PdfBox& media, const PdfBox& crop, int rotation_degrees) {
  double width = std::max(0.0, std::min(media.right, crop.right) - std::max(media.left, crop.left));
  double height = std::max(0.0, std::min(media.top, crop.top) - std::max(media.bottom, crop.bottom));
  float w = static_cast<float>(width), h = static_cast<float>(height);
  const float tiny = 1.0f / 4096.0f;
  PdfPageSize size;
  // One degenerate side replaces both, so the fallback keeps A4's proportions.
  if (std::fabs(w) <= tiny || std::fabs(h) <= tiny) size = PdfPageSize{A4_WIDTH_PT, A4_HEIGHT_PT};
  else size = PdfPageSize{std::max(w, 1.0f), std::max(h, 1.0f)};
  int turn = ((rotation_degrees % 360) + 360) % 360;
  if (turn == 90 || turn == 270) std::swap(size.width, size.height);
  return size;
}

PdfPixelSize pdf_page_pixels(float width, float height, float wanted) {
  double scale = std::isfinite(wanted) && wanted > 0.0f ? std::min(wanted, PDF_MAX_SCALE) : 1.0;
  double area = std::fabs(static_cast<double>(width) * height) * scale * scale;
  // Area grows with the square of the scale, hence the root: 1024 x 1024 points at scale 8 is four
  // times the limit, so the scale becomes 4.
  if (area > PDF_PAGE_PIXELS) scale *= std::sqrt(PDF_PAGE_PIXELS / area);
  auto side = [scale](float points) {
    // The negated test also catches NaN, which must not reach the integer cast.
    if (!(points > 0.0f)) return uint32_t{0};
    return static_cast<uint32_t>(std::clamp(static_cast<double>(points) * scale, 1.0, PDF_MAX_SIDE));
  };
  return PdfPixelSize{side(width), side(height), scale};
}

}  // namespace tarn
