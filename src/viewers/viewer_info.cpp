#include "viewers/viewer_info.h"

namespace tarn {

std::optional<std::string> viewer_info(const Document& doc) {
  using std::to_string;
  if (const auto* image = std::get_if<ImageView>(&doc.kind)) {
    const size_t frames = image->frames.size();
    const char* label = image->is_svg ? "SVG" : frames >= 2 ? "Animated GIF" : "Image";
    std::string text = std::string(label) + " " + to_string(image->width) + "\u00D7" + to_string(image->height);
    if (frames >= 2) text += " \u00B7 " + to_string(frames) + " frames";
    return text;
  }
  if (const auto* pdf = std::get_if<PdfView>(&doc.kind)) {
    const size_t n = pdf->pages.size();
    std::string text = "PDF \u00B7 " + to_string(n) + " pages";
    if (pdf->rendered < n) text += " \u00B7 rendering " + to_string(pdf->rendered) + "/" + to_string(n);
    return text;
  }
  return std::nullopt;
}

}  // namespace tarn
