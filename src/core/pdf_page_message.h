// What a PDF render thread sends: the document's page sizes once it is parsed, then one
// rendered page at a time; or why the document cannot be shown.
#pragma once
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "core/rgba_image.h"

namespace tarn {

// A page's display size in points.
struct PdfPageSize {
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const PdfPageSize&, const PdfPageSize&) = default;
};

struct PdfPageRendered {
  size_t index = 0;  // 0-based page number
  RgbaImage image;
};
struct PdfRenderFailed {
  std::string text;
};
// The helper has parsed the document: every page's size, in page order (never empty).
struct PdfOpened {
  std::vector<PdfPageSize> sizes;
};
using PdfPageMessage = std::variant<PdfPageRendered, PdfRenderFailed, PdfOpened>;

}  // namespace tarn
