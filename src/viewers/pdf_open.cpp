/*
 * Parses a PDF held in memory with poppler and turns each page's boxes and orientation into one
 * display size. A failed parse, a locked document or an empty one ends in an error before any page
 * is created. After that, a page poppler cannot create gets A4, so the result has one entry per
 * page index. Poppler's rectangles and orientations become plain boxes and degrees first, which
 * keeps the size arithmetic independent of the library.
 */
#include "viewers/pdf_open.h"

#include <poppler-document.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "viewers/poppler_errors.h"

namespace tarn {
namespace {

PdfBox box_of(const poppler::rectf& r) {
  PdfBox b{r.x(), r.y(), r.right(), r.bottom()};
  // Corners given in reverse order would make the box look empty to pdf_page_size, which subtracts
  // left from right and bottom from top.
  if (b.left > b.right) std::swap(b.left, b.right);
  if (b.bottom > b.top) std::swap(b.bottom, b.top);
  return b;
}

int rotation_of(const poppler::page& page) {
  switch (page.orientation()) {
    case poppler::page::landscape: return 90;
    case poppler::page::upside_down: return 180;
    case poppler::page::seascape: return 270;
    default: return 0;
  }
}

}  // namespace

PdfPageSize pdf_page_size(const PdfBox& media, const PdfBox& crop, int rotation_degrees) {
  double width = std::max(0.0, std::min(media.right, crop.right) - std::max(media.left, crop.left));
  double height = std::max(0.0, std::min(media.top, crop.top) - std::max(media.bottom, crop.bottom));
  float w = static_cast<float>(width), h = static_cast<float>(height);
  const float tiny = 1.0f / 4096.0f;
  PdfPageSize size;
  if (std::fabs(w) <= tiny || std::fabs(h) <= tiny) size = PdfPageSize{A4_WIDTH_PT, A4_HEIGHT_PT};
  else size = PdfPageSize{std::max(w, 1.0f), std::max(h, 1.0f)};
  // The second modulo brings negative turns into 0..359: -90 % 360 is -90, plus 360 is 270, so the
  // sides are swapped.
  int turn = ((rotation_degrees % 360) + 360) % 360;
  if (turn == 90 || turn == 270) std::swap(size.width, size.height);
  return size;
}

PdfPageSize pdf_page_size_of(const poppler::page& page) {
  return pdf_page_size(box_of(page.page_rect(poppler::media_box)), box_of(page.page_rect(poppler::crop_box)),
                       rotation_of(page));
}

Result<std::vector<PdfPageSize>> read_pdf_page_sizes(std::string_view bytes) {
  // poppler takes the length as an int, so the cast below relies on this limit.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return make_error("cannot parse PDF: file too large");
  PopplerErrors errors;
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!doc) return make_error("cannot parse PDF: " + errors.first_or("not a PDF document or damaged beyond repair"));
  if (doc->is_locked()) return make_error(std::string("cannot parse PDF: ") + PDF_LOCKED_TEXT);
  int count = doc->pages();
  if (count <= 0) return make_error("PDF has no pages");
  std::vector<PdfPageSize> sizes;
  sizes.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    if (!page) {
      sizes.push_back(PdfPageSize{A4_WIDTH_PT, A4_HEIGHT_PT});
      continue;
    }
    sizes.push_back(pdf_page_size_of(*page));
  }
  return sizes;
}

}  // namespace tarn
