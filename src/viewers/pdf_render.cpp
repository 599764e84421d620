#include "viewers/pdf_render.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>

#include "core/files.h"
#include "platform/threads/threads.h"
#include "viewers/pdf_open.h"
#include "viewers/pixel_formats.h"
#include "viewers/poppler_errors.h"

namespace tarn {
namespace {

std::atomic<size_t> running{0};

struct RenderJob {
  std::string bytes;
  Sender<PdfPageMessage> sender;
  GuiContextRef ctx;
};

void wake(const GuiContextRef& ctx) {
  if (ctx) ctx->request_repaint();
}

// A page that cannot be rendered still arrives, as a white sheet, so the progress completes.
RgbaImage blank_page() {
  RgbaImage white;
  white.width = 1;
  white.height = 1;
  white.pixels = {255, 255, 255, 255};
  return white;
}

RgbaImage render_page(const poppler::page_renderer& renderer, const poppler::page& page) {
  PdfPageSize size = pdf_page_size_of(page);
  PdfPixelSize pixels = pdf_page_pixels(size.width, size.height);
  if (pixels.width == 0 || pixels.height == 0) return blank_page();
  double dpi = 72.0 * pixels.scale;
  poppler::image image = renderer.render_page(&page, dpi, dpi, 0, 0, static_cast<int>(pixels.width),
                                              static_cast<int>(pixels.height));
  if (!image.is_valid() || image.format() != poppler::image::format_argb32 || image.width() <= 0 ||
      image.height() <= 0)
    return blank_page();
  return rgba_from_premultiplied_bgra(reinterpret_cast<const uint8_t*>(image.const_data()),
                                      static_cast<uint32_t>(image.width()), static_cast<uint32_t>(image.height()),
                                      static_cast<size_t>(image.bytes_per_row()));
}

}  // namespace

PdfPixelSize pdf_page_pixels(float width, float height) {
  double scale = PDF_RENDER_SCALE;
  double area = std::fabs(static_cast<double>(width) * height) * scale * scale;
  if (area > PDF_PAGE_PIXELS) scale *= std::sqrt(PDF_PAGE_PIXELS / area);
  auto side = [scale](float points) {
    return static_cast<uint32_t>(std::clamp(static_cast<double>(points) * scale, 0.0, PDF_MAX_SIDE));
  };
  return PdfPixelSize{side(width), side(height), scale};
}

void render_pdf_pages(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx) {
  PopplerErrors errors;
  std::unique_ptr<poppler::document> doc;
  if (bytes.size() <= static_cast<size_t>(INT_MAX))
    doc.reset(poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!doc || doc->is_locked()) {
    std::string why = !doc ? errors.first_or("not a PDF document or damaged beyond repair") : PDF_LOCKED_TEXT;
    if (sender.send(PdfRenderFailed{why})) wake(ctx);
    return;
  }
  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  renderer.set_paper_color(0xFFFFFFFF);
  renderer.set_image_format(poppler::image::format_argb32);
  const int count = doc->pages();
  for (int i = 0; i < count; ++i) {
    // A closed document ends the work before the next page is rendered, not after.
    if (!sender.receiver_alive()) return;
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    RgbaImage image = page ? render_page(renderer, *page) : blank_page();
    if (!sender.send(PdfPageRendered{static_cast<size_t>(i), std::move(image)})) return;
    wake(ctx);
  }
}

Status start_pdf_renderer(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx) {
  // The job is shared because the thread body must be copyable; only the thread touches it.
  auto job = std::make_shared<RenderJob>(RenderJob{std::move(bytes), std::move(sender), std::move(ctx)});
  running.fetch_add(1);
  auto failed = start_detached_thread(PDF_RENDER_STACK, [job] {
    render_pdf_pages(std::move(job->bytes), std::move(job->sender), std::move(job->ctx));
    running.fetch_sub(1);
  });
  if (failed) {
    running.fetch_sub(1);
    return make_error(*failed);
  }
  return Ok{};
}

size_t running_pdf_renderers() { return running.load(); }

}  // namespace tarn
