#include "viewers/svg_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

#include "viewers/image_header.h"
#include "viewers/pixel_formats.h"
#include "viewers/svg_surface_budget.h"

namespace tarn {
namespace {

struct GObjectUnref {
  void operator()(void* p) const {
    if (p) g_object_unref(p);
  }
};
struct CairoDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

std::string take_message(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

uint32_t side(double v) {
  if (!(v > 1.0)) return 1;  // also NaN
  double up = std::ceil(v);
  return up >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(up);
}

// The drawing's own size: its width and height in pixels, else its view box, else 100 × 100
// (a drawing sized in percentages has no size of its own).
void drawing_size(RsvgHandle* handle, double& w, double& h) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) return;
  gboolean has_w = false, has_h = false, has_box = false;
  RsvgLength lw, lh;
  RsvgRectangle box{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_w, &lw, &has_h, &lh, &has_box, &box);
  if (has_box) {
    w = box.width;
    h = box.height;
    return;
  }
  w = 100.0;
  h = 100.0;
}

}  // namespace

PixelSize svg_pixel_size(double width, double height) { return PixelSize{side(width), side(height)}; }

Result<RowsFrame> rasterize_svg(std::string_view bytes) {
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, GObjectUnref> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error));
  if (!handle) return make_error(take_message(error, "cannot parse the SVG drawing"));
  double w = 0, h = 0;
  drawing_size(handle.get(), w, h);
  PixelSize size = svg_pixel_size(w, h);
  // A pixmap beyond the pixel budget is one we refuse to allocate, before it exists.
  if (pixel_budget_error(size.width, size.height)) return make_error("Cannot allocate SVG pixmap");
  // The pixmap and whatever librsvg allocates besides (filter surfaces, layers, masks, pattern
  // tiles, the pictures it embeds) share one budget; past it the drawing is refused.
  SvgSurfaceBudget budget(uint64_t(size.width) * size.height + SVG_WORK_PIXELS);
  // Within the budget each side fits an int.
  std::shared_ptr<cairo_surface_t> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width), int(size.height)), cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return make_error("Cannot allocate SVG pixmap");
  {
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return make_error("Cannot allocate SVG pixmap");
    // The drawing at its exact size; the rounded-up margin stays transparent.
    RsvgRectangle viewport{0.0, 0.0, w > 0 ? w : 1.0, h > 0 ? h : 1.0};
    const bool rendered = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error);
    if (budget.refused()) {
      if (error) g_error_free(error);
      return make_error("Cannot allocate SVG pixmap");
    }
    if (!rendered) return make_error(take_message(error, "cannot render the SVG drawing"));
  }
  cairo_surface_flush(surface.get());
  // Straightened where cairo drew it: the pixels are never copied.
  uint8_t* data = cairo_image_surface_get_data(surface.get());
  const size_t stride = size_t(cairo_image_surface_get_stride(surface.get()));
  straighten_premultiplied_bgra(data, size.width, size.height, stride);
  RowsFrame frame;
  frame.rows = PixelRows{data, size.width, size.height, stride, 4};
  frame.keep = std::move(surface);
  return frame;
}

}  // namespace tarn
