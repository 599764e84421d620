// PDF parsing and page rendering with poppler-cpp. Linked into the PDF helper (and its tests)
// only, never into the editor: a hostile document can crash no more than the helper.
// No ImGui here.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/rgba_image.h"
#include "viewers/pdf_page_size.h"

namespace poppler {
class document;
}

namespace tarn {

// A parsed document. It reads the bytes it was parsed from, which must outlive it.
struct PopplerPdf {
  std::shared_ptr<poppler::document> doc;
  std::vector<PdfPageSize> sizes;  // every page's display size, in page order
};

// Parses `bytes` and reads every page's size. Errors: "cannot parse PDF: {}" with the failure's
// name (viewers/pdf_failure.h; a password-protected document is refused before any page is
// touched, as poppler may crash on the pages of a locked document) and "PDF has no pages".
Result<PopplerPdf> parse_pdf(std::string_view bytes);

// The sizes alone (parse_pdf without keeping the document).
Result<std::vector<PdfPageSize>> read_pdf_page_sizes(std::string_view bytes);

// Renders page `index` on white paper at `scale` pixels per point, its image of
// pdf_page_pixels. A page poppler cannot give, or whose image it cannot make, comes back as one
// white pixel so the reader still gets a page.
RgbaImage render_pdf_page(const PopplerPdf& pdf, int index, float scale);

}  // namespace tarn
