// The viewer panes' per-frame housekeeping, apart from drawing so it can be tested without a
// frame: what a picture's or PDF's helper answered to the opening, which GIF frame the clock
// shows, the fit zooms, the info texts, lazy uploads, draining a PDF's page channel, the
// Markdown preview's width. No ImGui here.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/rgba_image.h"
#include "core/texture.h"
#include "document/document.h"
#include "viewers/animation_clock.h"

namespace tarn {

inline constexpr float IMAGE_FIT_MARGIN_X = 16.0f;
inline constexpr float IMAGE_FIT_MARGIN_Y = 48.0f;
inline constexpr float PDF_FIT_MARGIN = 40.0f;
inline constexpr float MARKDOWN_PREVIEW_MIN = 150.0f;

// Makes a texture named `name` of the image; null when it cannot (the pixels then stay pending).
using TextureUpload = std::function<TextureRef(const RgbaImage& image, const std::string& name)>;

// The frame an image document shows at `now`: frame 0 for a still picture; for an animation the
// first frame whose running sum of whole-millisecond delays exceeds the time since `started`
// (0 before it) modulo the animation's period.
size_t animation_frame_index(const ImageView& view, std::chrono::steady_clock::time_point now);
// The same with the time until the next frame is due (viewers/animation_clock.h): the pane
// asks for its repaint then, and draws nothing in between.
AnimationMoment image_animation_moment(const ImageView& view, std::chrono::steady_clock::time_point now);

// "SVG", "Animated GIF" or "Image", then the size and, for several frames, their count.
std::string image_info_text(const ImageView& view);

// Fit: the smaller of (available width - 16) / width and (available height - 48) / height,
// within 0.01 and 1.0 (never enlarged). Custom: its factor.
float effective_image_zoom(const ImageView& view, float avail_width, float avail_height);
// Fit: (available width - 40) / the widest page (`widest_page`, at least 1 point), at least
// 0.05, no upper bound. Custom: its factor.
float effective_pdf_zoom(const PdfView& view, float avail_width);

// The Markdown preview panel's width range and default for a region `avail` points wide: half
// the width, clamped between 150 and avail - 150 (those bounds swap below 300 points).
struct PanelWidthRange {
  float min = 0, max = 0, initial = 0;
};
PanelWidthRange markdown_preview_width(float avail);

// Uploads the frame's pixels the first time it is shown, as "frame_{index}".
void upload_frame_if_pending(ImageFrame& frame, size_t index, const TextureUpload& upload);

// What one frame may take from a PDF's page channel: pages arrive faster than they upload, so
// the frame stops after this many pages or once this much time went by, whichever comes first.
inline constexpr size_t PDF_DRAIN_PAGES = 4;
inline constexpr std::chrono::milliseconds PDF_DRAIN_TIME{8};

// While the picture decodes, takes its helper's outcome without blocking, if it is there: the
// frames (pending until shown), their size and clock. A failure leaves the view without frames
// and is returned: the decoder's, the SVG parser's or the helper's own text. None while the
// helper runs, once the outcome was taken, and on success.
std::optional<std::string> take_picture_opening(ImageView& view);

// What a picture or PDF document still opening came to, taken without blocking
// (take_picture_opening, take_pdf_opening): the reason it cannot be opened, when that answer
// came in this call. None while it opens, once it has opened, and for the other kinds.
std::optional<std::string> take_viewer_opening(DocumentKind& kind);

// While the document opens, takes the helper's first answer without blocking, if it is there:
// the page sizes end the opening and make the page slots; a failure ends it with the reason
// in `error`. True when the opening ended in this call.
bool take_pdf_opening(PdfView& view);
// Once the document has opened, takes waiting messages of the page channel without blocking,
// within the budget above (at least one): a page is uploaded as "pdf_{index}" into its slot
// (replacing a texture it held) and counted in `rendered`; a failure is stored in `error`.
// Returns the number of messages taken; the caller asks for another frame when it is not 0,
// as more may be waiting. Nothing while the document opens (take_pdf_opening's).
size_t drain_pdf_channel(PdfView& view, const TextureUpload& upload);
// A long document's pages that fell out of its window lose their image (and texture), to be
// rendered again when the view comes back near them. Only the pages that hold one are looked at.
void drop_far_pdf_pages(PdfView& view);
// The page slots of a parsed document, pending, with their sizes in points (and the widest).
void set_pdf_pages(PdfView& view, const std::vector<PdfPageSize>& sizes);

}  // namespace tarn
