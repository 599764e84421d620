// The status bar's description of a picture or PDF document. No ImGui here.
#pragma once
#include <optional>
#include <string>

#include "document/document.h"

namespace tarn {

// Pictures: "{label} {w}×{h}", with " · {n} frames" for two or more frames (label "SVG",
// "Animated GIF" or "Image"). PDFs: pdf_info_text. None for text and diff documents.
std::optional<std::string> viewer_info(const Document& doc);

// "Opening PDF…" until the document is parsed; then "PDF · {n} pages · rendering {r}/{n}" (r:
// pages that arrived at least once) while pages kept near the view still lack their image,
// else "PDF · {n} pages". Only the pages near the view are ever rendered, so a long document
// reads "PDF · {n} pages" once those are in.
bool pdf_still_rendering(const PdfView& view);
std::string pdf_info_text(const PdfView& view);

}  // namespace tarn
