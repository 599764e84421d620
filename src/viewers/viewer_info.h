// The status bar's description of a picture or PDF document. No ImGui here.
#pragma once
#include <optional>
#include <string>

#include "document/document.h"

namespace tarn {

// Pictures: "{label} {w}×{h}", with " · {n} frames" for two or more frames (label "SVG",
// "Animated GIF" or "Image"). PDFs: "PDF · {n} pages · rendering {r}/{n}" while pages are
// missing, else "PDF · {n} pages". None for text and diff documents.
std::optional<std::string> viewer_info(const Document& doc);

}  // namespace tarn
