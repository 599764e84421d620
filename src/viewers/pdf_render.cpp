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
#include <optional>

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
  std::shared_ptr<PdfPageWindow> window;
};

// The parsed document, or the failure to send in its place.
struct Parsed {
  std::unique_ptr<poppler::document> doc;
  std::string failure;
};

Parsed parse(const std::string& bytes) {
  PopplerErrors errors;
  Parsed p;
  if (bytes.size() <= static_cast<size_t>(INT_MAX))
    p.doc.reset(poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  // A locked document's pages are never touched: poppler may crash on them.
  if (!p.doc) p.failure = errors.first_or("not a PDF document or damaged beyond repair");
  else if (p.doc->is_locked()) p.failure = PDF_LOCKED_TEXT;
  if (!p.failure.empty()) p.doc.reset();
  return p;
}

void prepare(poppler::page_renderer& renderer) {
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  renderer.set_paper_color(0xFFFFFFFF);
  renderer.set_image_format(poppler::image::format_argb32);
}

RgbaImage render_index(const poppler::page_renderer& renderer, poppler::document& doc, int index);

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

RgbaImage render_index(const poppler::page_renderer& renderer, poppler::document& doc, int index) {
  std::unique_ptr<poppler::page> page(doc.create_page(index));
  return page ? render_page(renderer, *page) : blank_page();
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

bool pdf_renders_near_view(const std::vector<PdfPageSize>& sizes) {
  double bytes = 0;
  for (const PdfPageSize& size : sizes) {
    PdfPixelSize pixels = pdf_page_pixels(size.width, size.height);
    bytes += 4.0 * pixels.width * pixels.height;
  }
  return bytes > PDF_WHOLE_DOCUMENT_BYTES;
}

void render_pdf_pages(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx) {
  Parsed parsed = parse(bytes);
  if (!parsed.doc) {
    if (sender.send(PdfRenderFailed{parsed.failure})) wake(ctx);
    return;
  }
  poppler::page_renderer renderer;
  prepare(renderer);
  const int count = parsed.doc->pages();
  for (int i = 0; i < count; ++i) {
    // A closed document ends the work before the next page is rendered, not after.
    if (!sender.receiver_alive()) return;
    RgbaImage image = render_index(renderer, *parsed.doc, i);
    if (!sender.send(PdfPageRendered{static_cast<size_t>(i), std::move(image)})) return;
    wake(ctx);
  }
}

void render_pdf_pages_near(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx,
                           std::shared_ptr<PdfPageWindow> window) {
  Parsed parsed = parse(bytes);
  if (!parsed.doc) {
    if (sender.send(PdfRenderFailed{parsed.failure})) wake(ctx);
    return;
  }
  poppler::page_renderer renderer;
  prepare(renderer);
  const size_t count = static_cast<size_t>(std::max(0, parsed.doc->pages()));
  // Idle waits are short so that a closed document is noticed soon.
  while (sender.receiver_alive() && !window->closed()) {
    std::optional<size_t> index = window->next(std::chrono::milliseconds(200));
    if (!index) continue;
    if (*index >= count) {
      window->dropped(*index);  // a page the window knows and poppler not: never rendered
      continue;
    }
    RgbaImage image = render_index(renderer, *parsed.doc, static_cast<int>(*index));
    if (!sender.send(PdfPageRendered{*index, std::move(image)})) return;
    wake(ctx);
  }
}

Status start_pdf_renderer(std::string bytes, Sender<PdfPageMessage> sender, GuiContextRef ctx,
                          std::shared_ptr<PdfPageWindow> window) {
  // The job is shared because the thread body must be copyable; only the thread touches it.
  auto job = std::make_shared<RenderJob>(RenderJob{std::move(bytes), std::move(sender), std::move(ctx), std::move(window)});
  running.fetch_add(1);
  auto failed = start_detached_thread(PDF_RENDER_STACK, [job] {
    if (job->window)
      render_pdf_pages_near(std::move(job->bytes), std::move(job->sender), std::move(job->ctx),
                            std::move(job->window));
    else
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
