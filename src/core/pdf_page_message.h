// What a PDF render thread sends: one rendered page, or the parser's failure.
#pragma once
#include <cstddef>
#include <string>
#include <variant>

#include "core/rgba_image.h"

namespace tarn {

struct PdfPageRendered {
  size_t index = 0;  // 0-based page number
  RgbaImage image;
};
struct PdfRenderFailed {
  std::string text;
};
using PdfPageMessage = std::variant<PdfPageRendered, PdfRenderFailed>;

}  // namespace tarn
