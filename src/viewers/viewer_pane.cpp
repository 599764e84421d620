/*
 * Carries the results of background work into the picture and PDF views, and derives from those
 * views what a pane needs in order to draw: the frame due now, the zoom and the texts. An opening
 * is polled first: a picture's outcome fills its frames, a PDF's first message makes its page
 * slots. Only after that does draining the same PDF channel put textures into the slots. The views
 * hold all the state, and the polling calls return at once when nothing is waiting.
 */
#include "viewers/viewer_pane.h"

#include <algorithm>

#include "viewers/pdf_page_window.h"

namespace tarn {
AnimationMoment image_animation_moment(const ImageView& view, std::chrono::steady_clock::time_point now) {
  if (view.frames.size() <= 1) return {};
  std::vector<std::chrono::milliseconds> delays;
  delays.reserve(view.frames.size());
  for (const ImageFrame& f : view.frames) delays.push_back(f.delay);
  const auto elapsed = now > view.started ? std::chrono::duration_cast<std::chrono::milliseconds>(now - view.started)
                                          : std::chrono::milliseconds(0);
  return animation_moment(delays, elapsed);
}

size_t animation_frame_index(const ImageView& view, std::chrono::steady_clock::time_point now) {
  return image_animation_moment(view, now).frame;
}

std::string image_info_text(const ImageView& view) {
  const char* label = view.is_svg ? "SVG" : view.frames.size() >= 2 ? "Animated GIF" : "Image";
  std::string text = std::string(label) + " " + std::to_string(view.width) + "\u00d7" + std::to_string(view.height);
  if (view.frames.size() > 1) text += " \u00b7 " + std::to_string(view.frames.size()) + " frames";
  return text;
}

float effective_image_zoom(const ImageView& view, float avail_width, float avail_height) {
  if (const auto* custom = std::get_if<ViewerZoomCustom>(&view.zoom)) return custom->factor;
  // A picture without size (never built so) counts as one pixel rather than dividing by zero.
  float w = static_cast<float>(std::max<uint64_t>(view.width, 1));
  float h = static_cast<float>(std::max<uint64_t>(view.height, 1));
  // A 1600×600 picture in an 816×648 area gives 800/1600 = 0.5 and 600/600 = 1, so 0.5 is used. An
  // area smaller than the margins makes this zero or negative, which the lower bound below
  // catches.
  float fit = std::min((avail_width - IMAGE_FIT_MARGIN_X) / w, (avail_height - IMAGE_FIT_MARGIN_Y) / h);
  return std::max(0.01f, std::min(fit, 1.0f));
}

float effective_pdf_zoom(const PdfView& view, float avail_width) {
  if (const auto* custom = std::get_if<ViewerZoomCustom>(&view.zoom)) return custom->factor;
  return std::max(0.05f, (avail_width - PDF_FIT_MARGIN) / std::max(1.0f, view.widest_page));
}

PanelWidthRange markdown_preview_width(float avail) {
  float a = MARKDOWN_PREVIEW_MIN, b = avail - MARKDOWN_PREVIEW_MIN;
  PanelWidthRange r;
  // Sorted because std::clamp needs its low bound not above its high one: 200 points give 150 and
  // 50, so the range is 50 to 150 and the start 100.
  r.min = std::min(a, b);
  r.max = std::max(a, b);
  r.initial = std::clamp(avail / 2.0f, r.min, r.max);
  return r;
}

void upload_frame_if_pending(ImageFrame& frame, size_t index, const TextureUpload& upload) {
  auto* pixels = std::get_if<RgbaImage>(&frame.image);
  if (!pixels || !upload) return;
  // Storing the texture replaces the pixels that `pixels` points to, so it happens only after the
  // upload has returned. From then on the frame no longer holds an RgbaImage and later calls leave
  // it alone.
  if (TextureRef texture = upload(*pixels, "frame_" + std::to_string(index))) frame.image = std::move(texture);
}

std::optional<std::string> take_picture_opening(ImageView& view) {
  if (!view.loading) return std::nullopt;
  std::optional<Result<DecodedPicture>> outcome = view.loading->try_take();
  if (!outcome) return std::nullopt;
  // Cleared before the outcome is examined, so a failure ends the loading too and is reported
  // once.
  view.loading.reset();
  if (!*outcome) return outcome->error();
  DecodedPicture picture = std::move(*outcome).value();
  view.width = picture.width;
  view.height = picture.height;
  for (DecodedFrame& f : picture.frames) {
    view.total_duration += f.delay;
    view.frames.push_back(ImageFrame{std::move(f.image), f.delay});
  }
  // The animation's clock starts when the frames are in, so time spent decoding does not skip any
  // of them.
  view.started = std::chrono::steady_clock::now();
  return std::nullopt;
}

std::optional<std::string> take_viewer_opening(DocumentKind& kind) {
  if (auto* image = std::get_if<ImageView>(&kind)) return take_picture_opening(*image);
  // The error is passed on only in the call that ended the opening; one stored later by
  // drain_pdf_channel is not returned here.
  if (auto* pdf = std::get_if<PdfView>(&kind); pdf && take_pdf_opening(*pdf) && pdf->error) return pdf->error;
  return std::nullopt;
}

bool take_pdf_opening(PdfView& view) {
  if (!view.opening || !view.receiver) return false;
  PdfPageMessage message;
  if (view.receiver->try_recv(message) != RecvStatus::Value) return false;
  if (auto* opened = std::get_if<PdfOpened>(&message)) {
    set_pdf_pages(view, opened->sizes);
  } else if (auto* failed = std::get_if<PdfRenderFailed>(&message)) {
    view.error = std::move(failed->text);
  } else {
    // The thread sends the sizes before any page; a page before them is nobody's to show.
    return false;
  }
  view.opening = false;
  return true;
}

size_t drain_pdf_channel(PdfView& view, const TextureUpload& upload) {
  // While opening, the first message belongs to take_pdf_opening; taking it here would lose the
  // page sizes.
  if (!view.receiver || view.opening) return 0;
  const auto started = std::chrono::steady_clock::now();
  size_t taken = 0;
  PdfPageMessage message;
  // The limits are tested before try_recv, because a message once received has left the channel
  // and must be handled.
  while (taken < PDF_DRAIN_PAGES && (taken == 0 || std::chrono::steady_clock::now() - started < PDF_DRAIN_TIME) &&
         view.receiver->try_recv(message) == RecvStatus::Value) {
    ++taken;
    if (auto* page = std::get_if<PdfPageRendered>(&message)) {
      const bool known = page->index < view.pages.size();
      if (known && view.window && !view.window->keeps(page->index)) {
        // Scrolled away while it was rendered: not worth a texture.
        view.window->dropped(page->index);
      } else {
        TextureRef texture = upload ? upload(page->image, "pdf_" + std::to_string(page->index)) : nullptr;
        if (known && texture) {
          // Listed only when the slot was empty, so a page whose texture is replaced does not
          // appear twice.
          if (!view.pages[page->index].image) view.pages_with_image.push_back(page->index);
          view.pages[page->index].image = std::move(texture);
        }
      }
      // A page rendered again after it was dropped is counted once.
      if (!known || !view.pages[page->index].arrived) ++view.rendered;
      // Set after the count above has read it, and also for a page that got no texture.
      if (known) view.pages[page->index].arrived = true;
    } else if (auto* failed = std::get_if<PdfRenderFailed>(&message)) {
      view.error = failed->text;
    }
  }
  drop_far_pdf_pages(view);
  return taken;
}

void drop_far_pdf_pages(PdfView& view) {
  if (!view.window) return;
  // Entries whose page is out of range or already without an image are simply removed; the range
  // test comes first so that the slot is never read past the end.
  std::erase_if(view.pages_with_image, [&](size_t i) {
    if (i >= view.pages.size() || !view.pages[i].image) return true;
    if (view.window->keeps(i)) return false;
    view.pages[i].image.reset();  // frees the texture
    view.window->dropped(i);
    return true;
  });
}

void set_pdf_pages(PdfView& view, const std::vector<PdfPageSize>& sizes) {
  view.pages.clear();
  view.pages.reserve(sizes.size());
  view.widest_page = 1.0f;
  for (const PdfPageSize& s : sizes) {
    view.pages.push_back(PdfPage{std::nullopt, s.width, s.height});
    view.widest_page = std::max(view.widest_page, s.width);
  }
  view.column = PdfColumn{};
  // These indices refer to the old slots, so they go with them.
  view.pages_with_image.clear();
}

}  // namespace tarn
