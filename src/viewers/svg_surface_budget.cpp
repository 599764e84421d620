// Sections: the judgement of embedded pictures; the count behind SvgSurfaceBudget; the hooks
// that take the place of pixman's image allocation and gdk-pixbuf's loader write.
#include "viewers/svg_surface_budget.h"

#include <dlfcn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pixman.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "viewers/image_header.h"

namespace tarn {

EmbeddedPicture judge_embedded_picture(std::string_view bytes, uint64_t pixels_free) {
  auto declared = declared_picture_pixels(bytes);
  if (declared) {
    const uint64_t pixels = declared->pixels();
    return pixels <= pixels_free / 2 ? EmbeddedPicture::Decode : EmbeddedPicture::Refuse;
  }
  // A drawing inside the drawing renders through cairo, where its surfaces are counted.
  size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
  if (at < bytes.size() && bytes[at] == '<') return EmbeddedPicture::Decode;
  return EmbeddedPicture::LeaveOut;
}

namespace {

// The process's one count. Never destroyed: cairo may free surfaces while the process exits.
struct Count {
  std::recursive_mutex mutex;
  bool open = false;
  uint64_t limit = 0;
  uint64_t live = 0;
  uint64_t peak = 0;
  bool refused = false;
  bool seen = false;
  // The pixman images we counted, by address, with their pixels.
  std::unordered_map<const void*, uint64_t> images;
};

Count& count() {
  static Count* c = new Count();
  return *c;
}

template <class Fn>
Fn next_definition(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

// Pixels (four bytes each) of a buffer pixman allocates itself: none when the caller brings
// its own bits.
uint64_t buffer_pixels(pixman_format_code_t format, int width, int height, const uint32_t* bits) {
  if (bits || width <= 0 || height <= 0) return 0;
  const uint64_t row_bytes = (uint64_t(width) * PIXMAN_FORMAT_BPP(format) + 31) / 32 * 4;
  return (row_bytes * uint64_t(height) + 3) / 4;
}

using CreateBits = pixman_image_t* (*)(pixman_format_code_t, int, int, uint32_t*, int);

pixman_image_t* counted_create(CreateBits next, pixman_format_code_t format, int width, int height, uint32_t* bits,
                               int stride) {
  Count& c = count();
  const uint64_t pixels = buffer_pixels(format, width, height, bits);
  std::lock_guard lock(c.mutex);
  c.seen = true;
  if (!next) return nullptr;
  if (!c.open || pixels == 0) return next(format, width, height, bits, stride);
  if (pixels > c.limit || c.live > c.limit - pixels) {
    c.refused = true;
    return nullptr;  // cairo turns it into a surface in error, and librsvg's render fails
  }
  pixman_image_t* image = next(format, width, height, bits, stride);
  if (image) {
    c.live += pixels;
    c.peak = std::max(c.peak, c.live);
    c.images[image] = pixels;
  }
  return image;
}

GQuark budget_quark() { return g_quark_from_static_string("tarn-svg-budget"); }

}  // namespace

SvgSurfaceBudget::SvgSurfaceBudget(uint64_t limit_pixels) {
  Count& c = count();
  std::lock_guard lock(c.mutex);
  c.open = true;
  c.limit = limit_pixels;
  c.refused = false;
  c.peak = c.live;
}

SvgSurfaceBudget::~SvgSurfaceBudget() {
  Count& c = count();
  std::lock_guard lock(c.mutex);
  c.open = false;
}

bool SvgSurfaceBudget::refused() const {
  Count& c = count();
  std::lock_guard lock(c.mutex);
  return c.refused;
}

uint64_t SvgSurfaceBudget::peak_pixels() const {
  Count& c = count();
  std::lock_guard lock(c.mutex);
  return c.peak;
}

bool SvgSurfaceBudget::hooks_seen() {
  Count& c = count();
  std::lock_guard lock(c.mutex);
  return c.seen;
}

}  // namespace tarn

// ---- the hooks: same names and types as the libraries' own ----------------------------------

extern "C" {

pixman_image_t* pixman_image_create_bits(pixman_format_code_t format, int width, int height, uint32_t* bits,
                                         int stride) {
  static const auto next = tarn::next_definition<tarn::CreateBits>("pixman_image_create_bits");
  return tarn::counted_create(next, format, width, height, bits, stride);
}

pixman_image_t* pixman_image_create_bits_no_clear(pixman_format_code_t format, int width, int height, uint32_t* bits,
                                                  int stride) {
  static const auto next = tarn::next_definition<tarn::CreateBits>("pixman_image_create_bits_no_clear");
  return tarn::counted_create(next, format, width, height, bits, stride);
}

pixman_bool_t pixman_image_unref(pixman_image_t* image) {
  using Unref = pixman_bool_t (*)(pixman_image_t*);
  static const auto next = tarn::next_definition<Unref>("pixman_image_unref");
  if (!next) return false;
  tarn::Count& c = tarn::count();
  // Held across the call: once freed, the address may come back from another allocation.
  std::lock_guard lock(c.mutex);
  const pixman_bool_t freed = next(image);
  if (freed) {
    auto it = c.images.find(image);
    if (it != c.images.end()) {
      c.live -= it->second;
      c.images.erase(it);
    }
  }
  return freed;
}

gboolean gdk_pixbuf_loader_write(GdkPixbufLoader* loader, const guchar* buf, gsize count, GError** error) {
  using Write = gboolean (*)(GdkPixbufLoader*, const guchar*, gsize, GError**);
  static const auto next = tarn::next_definition<Write>("gdk_pixbuf_loader_write");
  if (!next) return false;
  tarn::Count& c = tarn::count();
  static const char* const judged = "tarn-embedded-judged";
  {
    std::lock_guard lock(c.mutex);
    c.seen = true;
    // A loader is judged by its first bytes, which hold the header; the rest of it follows.
    if (c.open && !g_object_get_data(G_OBJECT(loader), judged)) {
      const uint64_t left = c.limit > c.live ? c.limit - c.live : 0;
      const auto verdict = tarn::judge_embedded_picture(
          std::string_view(reinterpret_cast<const char*>(buf), count), left);
      if (verdict != tarn::EmbeddedPicture::Decode) {
        if (verdict == tarn::EmbeddedPicture::Refuse) c.refused = true;
        // librsvg drops a loader whose write failed without closing it; closed here, the
        // decoder it started frees its state.
        gdk_pixbuf_loader_close(loader, nullptr);
        g_set_error_literal(error, tarn::budget_quark(), 1,
                            verdict == tarn::EmbeddedPicture::Refuse ? "embedded picture too large"
                                                                     : "embedded picture of an unread format");
        return false;
      }
      g_object_set_data(G_OBJECT(loader), judged, GINT_TO_POINTER(1));
    }
  }
  return next(loader, buf, count, error);
}

}  // extern "C"
