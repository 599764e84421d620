#include "viewers/image_decode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <webp/demux.h>

#include <memory>
#include <optional>

#include "viewers/image_header.h"
#include "viewers/pixel_formats.h"

namespace tarn {
namespace {

struct GObjectUnref {
  void operator()(void* p) const {
    if (p) g_object_unref(p);
  }
};
using LoaderRef = std::unique_ptr<GdkPixbufLoader, GObjectUnref>;

std::string take_message(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

// gdk-pixbuf's module name for a format it decodes.
const char* loader_type(PictureFormat format) {
  switch (format) {
    case PictureFormat::Png: return "png";
    case PictureFormat::Jpeg: return "jpeg";
    case PictureFormat::Gif: return "gif";
    case PictureFormat::Bmp: return "bmp";
    case PictureFormat::Ico: return "ico";
    case PictureFormat::Tiff: return "tiff";
    case PictureFormat::WebP: return nullptr;
  }
  return nullptr;
}

// The pixbuf's own rows, kept alive with it.
Result<RowsFrame> frame_from_pixbuf(GdkPixbuf* pixbuf) {
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
      gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB)
    return make_error("unsupported pixel layout");
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  if (channels != 3 && channels != 4) return make_error("unsupported pixel layout");
  int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  if (w <= 0 || h <= 0) return make_error("image has no pixels");
  RowsFrame frame;
  frame.rows = PixelRows{gdk_pixbuf_read_pixels(pixbuf), uint32_t(w), uint32_t(h),
                         size_t(gdk_pixbuf_get_rowstride(pixbuf)), channels};
  frame.keep = std::shared_ptr<const void>(g_object_ref(pixbuf), [](const void* p) { g_object_unref(const_cast<void*>(p)); });
  return frame;
}

// A copy of the pixbuf's rows as straight RGBA (the pixbuf changes after this).
Result<RgbaImage> rgba_copy_of(GdkPixbuf* pixbuf) {
  auto frame = frame_from_pixbuf(pixbuf);
  if (!frame) return make_error(frame.error());
  const PixelRows& r = frame->rows;
  return rgba_from_rows(r.data, r.width, r.height, r.stride, r.channels);
}

// Runs the format's gdk-pixbuf loader over the whole file. The loader is closed on every road
// (an unclosed loader complains when finalised).
Result<LoaderRef> run_loader(PictureFormat format, std::string_view bytes) {
  GError* error = nullptr;
  LoaderRef loader(gdk_pixbuf_loader_new_with_type(loader_type(format), &error));
  if (!loader) return make_error(take_message(error, "no decoder for this format"));
  bool wrote = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                       &error);
  if (!wrote) {
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    return make_error(take_message(error, "cannot decode the image"));
  }
  if (!gdk_pixbuf_loader_close(loader.get(), &error)) return make_error(take_message(error, "cannot decode the image"));
  return loader;
}

Result<RowsPicture> one_frame(Result<RowsFrame> frame) {
  if (!frame) return make_error(frame.error());
  RowsPicture picture;
  picture.width = frame->rows.width;
  picture.height = frame->rows.height;
  picture.frames.push_back(std::move(frame).value());
  return picture;
}

Result<RowsPicture> decode_webp(std::string_view bytes) {
  // The animation decoder handles simple, extended and animated files alike; the first frame
  // is the whole canvas, held by the decoder.
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return make_error("WebP decoder unavailable");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  std::shared_ptr<WebPAnimDecoder> decoder(WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
  if (!decoder) return make_error("invalid or unsupported WebP data");
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || info.canvas_width == 0 || info.canvas_height == 0)
    return make_error("invalid or unsupported WebP data");
  uint8_t* pixels = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp) || !pixels)
    return make_error("cannot decode the WebP image data");
  RowsFrame frame;
  frame.rows = PixelRows{pixels, info.canvas_width, info.canvas_height, size_t(info.canvas_width) * 4, 4};
  frame.keep = decoder;
  return one_frame(std::move(frame));
}

}  // namespace

RowsFrame frame_of(RgbaImage image, std::chrono::milliseconds delay) {
  auto owned = std::make_shared<RgbaImage>(std::move(image));
  RowsFrame frame;
  frame.rows = PixelRows{owned->pixels.data(), owned->width, owned->height, size_t(owned->width) * 4, 4};
  frame.keep = std::move(owned);
  frame.delay = delay;
  return frame;
}

Result<RowsPicture> decode_still_picture(std::string_view bytes) {
  auto format = checked_picture_format(bytes);
  if (!format) return make_error(format.error());
  if (*format == PictureFormat::WebP) return decode_webp(bytes);
  auto loader = run_loader(*format, bytes);
  if (!loader) return make_error(loader.error());
  return one_frame(frame_from_pixbuf(gdk_pixbuf_loader_get_pixbuf(loader->get())));
}

Result<RowsPicture> decode_gif_frames(std::string_view bytes) {
  auto format = checked_picture_format(bytes);
  if (!format) return make_error(format.error());
  if (*format != PictureFormat::Gif) return decode_still_picture(bytes);
  // The delays come from the file: gdk-pixbuf replaces short ones with its own values.
  auto layout = read_gif_layout(bytes);
  if (!layout) return make_error(layout.error());
  if (layout->delays_cs.empty()) return make_error("Empty GIF");
  auto loader = run_loader(*format, bytes);
  if (!loader) return make_error(loader.error());
  GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader->get());
  if (!animation) return make_error("Empty GIF");

  // Walk the animation by its own clock: each step advances by the delay gdk-pixbuf gives the
  // current frame, which lands exactly on the next frame's start.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal start{0, 0};
  std::unique_ptr<GdkPixbufAnimationIter, GObjectUnref> iter(gdk_pixbuf_animation_get_iter(animation, &start));
  RowsPicture picture;
  int64_t elapsed_ms = 0;
  for (size_t i = 0; i < layout->delays_cs.size(); ++i) {
    // The iterator composites every frame into the same pixbuf: each is copied out.
    auto image = rgba_copy_of(gdk_pixbuf_animation_iter_get_pixbuf(iter.get()));
    if (!image) return make_error(image.error());
    uint32_t cs = layout->delays_cs[i];
    picture.frames.push_back(frame_of(std::move(image).value(), frame_delay_from_ratio(cs * 10, 1)));
    int step = gdk_pixbuf_animation_iter_get_delay_time(iter.get());
    if (step < 0) break;  // gdk-pixbuf knows no further frame
    elapsed_ms += step;
    GTimeVal at{static_cast<glong>(elapsed_ms / 1000), static_cast<glong>((elapsed_ms % 1000) * 1000)};
    gdk_pixbuf_animation_iter_advance(iter.get(), &at);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  picture.width = picture.frames.front().rows.width;
  picture.height = picture.frames.front().rows.height;
  return picture;
}

}  // namespace tarn
