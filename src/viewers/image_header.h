// What a picture file declares before any pixel is decoded: its format (by content, not by
// name), its size, and for a GIF the frames with their delays as the file states them. The
// decoders allocate from these numbers, so they are checked here against a pixel budget first:
// a few bytes that declare billions of pixels must give an error, not exhaust memory.
// No ImGui here; pure byte parsing, no decoder library.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tarn {

// Decoded pixels allowed for one picture, all frames together, each frame counted at the size
// the decoder really holds it. The helper and the editor each hold the pixels about twice on the
// way (decoded and on the wire), so 256 MiB of RGBA keeps either process well under a gigabyte.
inline constexpr uint64_t MAX_DECODED_PIXELS = 1ull << 26;

enum class PictureFormat : uint8_t { Png, Jpeg, Gif, Bmp, Ico, Tiff, WebP };

// The format the bytes hold, by their signature; none for anything else.
std::optional<PictureFormat> sniff_picture_format(std::string_view bytes);

struct DeclaredSize {
  uint64_t width = 0;
  uint64_t height = 0;
};

// The largest picture the file declares (for an icon, its largest entry). An error text when
// the header is cut short or malformed.
Result<DeclaredSize> declared_picture_size(PictureFormat format, std::string_view bytes);

// An error text when a PNG's chunks end before its IEND chunk. gdk-pixbuf accepts a cut PNG
// and hands back rows it never decoded, so the cut is found here.
std::optional<std::string> png_truncation_error(std::string_view bytes);

// A GIF's block structure, walked without decoding: the canvas, one entry per image with the
// delay (hundredths of a second) of the graphic control block before it, and how far the
// images reach (their offset plus size; an image may lie outside the canvas it declares).
struct GifLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint16_t> delays_cs;
  uint32_t reach_width = 0;
  uint32_t reach_height = 0;
};
Result<GifLayout> read_gif_layout(std::string_view bytes);

// A frame delay given as a numerator and a denominator in milliseconds: 100 ms for a zero
// denominator, else the quotient in 32-bit float truncated, and at least 20 ms (anything
// below 21 ms becomes 20 ms, as browsers do for "as fast as possible").
std::chrono::milliseconds frame_delay_from_ratio(uint32_t numerator_ms, uint32_t denominator_ms);

// The error text when `pixels` exceed the budget, else none.
std::optional<std::string> pixel_budget_error(uint64_t width, uint64_t height, uint64_t frames = 1);

// The pixels a decoder holds for the whole file: a GIF's every frame at the canvas grown to
// hold its farthest image (as the decoder composites them), any other picture once. An error
// text when the format is none we read or its header is cut short or malformed.
struct DeclaredPixels {
  PictureFormat format = PictureFormat::Png;
  DeclaredSize size;
  uint64_t frames = 1;
  uint64_t pixels() const;
};
Result<DeclaredPixels> declared_picture_pixels(std::string_view bytes);

// The whole file's check before any pixel is decoded: its format by signature, the size it
// declares against the budget (a GIF's every frame at the canvas grown to hold its farthest
// image, as the decoder composites them) and a PNG cut short. The format, or an error text.
Result<PictureFormat> checked_picture_format(std::string_view bytes);

// The same check on the first bytes of a file, before it is read whole: the signature must be
// there; the size is checked when the header lies within the bytes given.
std::optional<std::string> picture_prefix_error(std::string_view prefix);

// How much of a picture file picture_prefix_error looks at.
inline constexpr size_t PICTURE_PREFIX_BYTES = 64 * 1024;

}  // namespace tarn
