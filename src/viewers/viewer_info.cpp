/*
 * Builds the short description of a picture or PDF document by looking at which view the document
 * holds, only reading it, so a PDF's figures follow what the page channel has delivered so far.
 */
#include "viewers/viewer_info.h"

#include "viewers/pdf_page_window.h"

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
  if (const auto* pdf = std::get_if<PdfView>(&doc.kind)) return pdf_info_text(*pdf);
  return std::nullopt;
}

bool pdf_still_rendering(const PdfView& view) {
  if (view.error) return false;
  if (view.opening) return true;
  // With no window every page is expected to arrive, so the count of arrived pages decides.
  if (!view.window) return view.rendered < view.pages.size();
  // With a window only the half-open range it keeps matters: for 10 to 14, pages 10 to 13 are
  // checked. The arrival count would not do here, since a page that arrived may have lost its
  // image again.
  const PdfWantedPages wanted = view.window->kept();
  for (size_t i = wanted.first; i < wanted.last && i < view.pages.size(); ++i)
    if (!view.pages[i].image) return true;
  return false;
}

std::string pdf_info_text(const PdfView& view) {
  using std::to_string;
  if (view.opening && !view.error) return "Opening PDF\u2026";
  const size_t n = view.pages.size();
  std::string text = "PDF \u00B7 " + to_string(n) + " pages";
  if (pdf_still_rendering(view)) text += " \u00B7 rendering " + to_string(view.rendered) + "/" + to_string(n);
  return text;
}

}  // namespace tarn
