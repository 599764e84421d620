/*
 * Turns PDF bytes into a poppler document with one display size per page, and turns single pages
 * into RGBA images. parse_pdf fills both the document and its size list; render_pdf_page later
 * takes the size from that list by page index, so the list must stay in page order. A failed parse
 * comes back as an error, while a failed render comes back as one white pixel.
 */
#include "viewers/pdf_poppler.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>

#include "viewers/pdf_failure.h"
#include "viewers/pixel_formats.h"
#include "viewers/poppler_errors.h"

namespace tarn {
namespace {

PdfBox box_of(const poppler::rectf& r) {
  PdfBox b{r.x(), r.y(), r.right(), r.bottom()};
  // A PDF rectangle may name any two opposite corners, so edges can arrive reversed: left 612 and
  // right 0 become 0 and 612.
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

PdfPageSize size_of(const poppler::page& page) {
  return pdf_page_size(box_of(page.page_rect(poppler::media_box)), box_of(page.page_rect(poppler::crop_box)),
                       rotation_of(page));
}

RgbaImage blank_page() {
  RgbaImage white;
  white.width = 1;
  white.height = 1;
  white.pixels = {255, 255, 255, 255};
  return white;
}

}  // namespace

Result<PopplerPdf> parse_pdf(std::string_view bytes) {
  // poppler takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return make_error("cannot parse PDF: file too large");
  PopplerErrors errors;
  std::shared_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  // A locked document is refused before any page is touched: poppler may crash on its pages.
  const PdfLoadReport report{doc != nullptr, doc && doc->is_locked(), errors.messages()};
  if (std::optional<std::string> failure = pdf_failure_name(report)) return make_error("cannot parse PDF: " + *failure);
  const int count = doc->pages();
  if (count <= 0) return make_error("PDF has no pages");
  PopplerPdf pdf;
  pdf.sizes.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    // A page that cannot be created still gets an entry, A4 here: skipping it would shift the
    // sizes of all later pages by one.
    pdf.sizes.push_back(page ? size_of(*page) : PdfPageSize{A4_WIDTH_PT, A4_HEIGHT_PT});
  }
  pdf.doc = std::move(doc);
  return pdf;
}

Result<std::vector<PdfPageSize>> read_pdf_page_sizes(std::string_view bytes) {
  auto pdf = parse_pdf(bytes);
  if (!pdf) return make_error(pdf.error());
  return std::move(pdf->sizes);
}

RgbaImage render_pdf_page(const PopplerPdf& pdf, int index, float scale) {
  if (!pdf.doc || index < 0 || static_cast<size_t>(index) >= pdf.sizes.size()) return blank_page();
  std::unique_ptr<poppler::page> page(pdf.doc->create_page(index));
  if (!page) return blank_page();
  const PdfPageSize size = pdf.sizes[static_cast<size_t>(index)];
  const PdfPixelSize pixels = pdf_page_pixels(size.width, size.height, scale);
  if (pixels.width == 0 || pixels.height == 0) return blank_page();
  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  renderer.set_paper_color(0xFFFFFFFF);
  renderer.set_image_format(poppler::image::format_argb32);
  // A point is 1/72 inch, so a scale of 2 gives 144 dpi. The scale is the one returned with the
  // pixel size, not the argument, so that the drawing matches the width and height passed along.
  const double dpi = 72.0 * pixels.scale;
  poppler::image image = renderer.render_page(page.get(), dpi, dpi, 0, 0, static_cast<int>(pixels.width),
                                              static_cast<int>(pixels.height));
  if (!image.is_valid() || image.format() != poppler::image::format_argb32 || image.width() <= 0 ||
      image.height() <= 0)
    return blank_page();
  // Rows are stepped by bytes_per_row, as a row may be longer than width * 4.
  return rgba_from_premultiplied_bgra(reinterpret_cast<const uint8_t*>(image.const_data()),
                                      static_cast<uint32_t>(image.width()), static_cast<uint32_t>(image.height()),
                                      static_cast<size_t>(image.bytes_per_row()));
}

}  // namespace tarn
