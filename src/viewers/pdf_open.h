// The first look at a PDF when it is opened (poppler-cpp): its page sizes in points. The pages
// themselves are rendered later by the document's own thread (viewers/pdf_render.h).
// Main thread; no ImGui here.
#pragma once
#include <string_view>
#include <vector>

#include "core/result.h"

namespace poppler {
class page;
}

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

// pdf_page_size of a parsed page, from its own boxes and rotation.
PdfPageSize pdf_page_size_of(const poppler::page& page);

// What a document opened without its password is reported as.
inline constexpr const char* PDF_LOCKED_TEXT = "Decryption(PasswordProtected)";

// The size of every page, in page order. Errors: "cannot parse PDF: {}" with poppler's
// description (PDF_LOCKED_TEXT for a password-protected document, checked before any page is touched, as poppler
// may crash on the pages of a locked document)
// and "PDF has no pages".
Result<std::vector<PdfPageSize>> read_pdf_page_sizes(std::string_view bytes);

}  // namespace tarn
