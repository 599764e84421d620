/*
 * Works out the format, declared size and frame count of a picture from its raw bytes, so that its
 * pixel total can be limited before a decoder runs. sniff_picture_format picks the format,
 * declared_picture_size sends the bytes to that format's reader, and declared_picture_pixels adds
 * the frames and reach found by read_gif_layout. checked_picture_format applies the pixel limit to
 * the result and looks for a cut-off PNG. picture_prefix_error makes a weaker test when only the
 * start of a file is at hand. No state is kept between calls.
 */
#include "viewers/image_header.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarn {
namespace {

// substr stops at the end of s, so a text shorter than the prefix simply compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The readers below build on this one and check no bounds: each caller must first prove that the
// bytes exist.
uint8_t u8(std::string_view b, size_t at) { return static_cast<uint8_t>(b[at]); }
uint32_t be16(std::string_view b, size_t at) { return (uint32_t(u8(b, at)) << 8) | u8(b, at + 1); }
uint32_t be32(std::string_view b, size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }
uint32_t le16(std::string_view b, size_t at) { return uint32_t(u8(b, at)) | (uint32_t(u8(b, at + 1)) << 8); }
uint32_t le24(std::string_view b, size_t at) { return le16(b, at) | (uint32_t(u8(b, at + 2)) << 16); }
uint32_t le32(std::string_view b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

Error cut_short(const char* what) { return make_error(std::string(what) + " header is truncated or invalid"); }

Result<DeclaredSize> png_size(std::string_view b) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return cut_short("PNG");
  // The 8-byte signature, the chunk length and the type fill the first 16 bytes.
  return DeclaredSize{be32(b, 16), be32(b, 20)};
}

Result<DeclaredSize> jpeg_size(std::string_view b) {
  // Walk the marker segments up to the first start-of-frame; the pixels come after it.
  size_t at = 2;
  // Four bytes cover a marker and the length after it.
  while (at + 4 <= b.size()) {
    if (u8(b, at) != 0xFF) return cut_short("JPEG");
    uint8_t marker = u8(b, at + 1);
    if (marker == 0xFF) {  // fill byte
      // Moves one byte only, so that the second 0xFF can begin the real marker: FF FF C0 is then
      // read as C0.
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image, start of scan: no frame yet
    uint32_t length = be16(b, at + 2);
    // The length counts its own two bytes, so a smaller one is damage.
    if (length < 2) return cut_short("JPEG");
    // C4, C8 and CC lie in the start-of-frame range but do not begin a frame: they are Huffman
    // tables, a reserved code and arithmetic coding conditions.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return cut_short("JPEG");
      // The sample precision at offset 4 comes first, then the height, then the width, so the two
      // are read in reverse order.
      return DeclaredSize{be16(b, at + 7), be16(b, at + 5)};
    }
    // The marker's two bytes are not part of the length: a segment of length 16 moves the walk on
    // by 18.
    at += 2 + length;
  }
  return cut_short("JPEG");
}

Result<DeclaredSize> bmp_size(std::string_view b) {
  if (b.size() < 26) return cut_short("BMP");
  // The info header follows the 14-byte file header and begins with its own size. The 12-byte form
  // has 16-bit sides, the others are read as signed 32-bit.
  uint32_t header = le32(b, 14);
  if (header == 12) return DeclaredSize{le16(b, 18), le16(b, 20)};
  int32_t w = static_cast<int32_t>(le32(b, 18));
  int32_t h = static_cast<int32_t>(le32(b, 22));
  // A negative height marks rows stored from the top down. Widening before abs matters for
  // -2147483648, whose positive value does not fit in 32 bits.
  return DeclaredSize{static_cast<uint64_t>(std::abs(int64_t(w))), static_cast<uint64_t>(std::abs(int64_t(h)))};
}

// The size an icon entry's own image declares (a bitmap header or an embedded PNG).
std::optional<DeclaredSize> icon_entry_size(std::string_view b, uint32_t offset, uint32_t size) {
  if (offset >= b.size()) return std::nullopt;
  // The entry's stated size may run past the data, so the view is cut at the end.
  std::string_view image = b.substr(offset, std::min<size_t>(size, b.size() - offset));
  if (starts_with(image, "\x89PNG\r\n\x1a\n")) {
    auto s = png_size(image);
    return s ? std::optional<DeclaredSize>(*s) : std::nullopt;
  }
  // An icon's bitmap has no file header, so the width is at 4 and the height at 8. With no result,
  // ico_size keeps the directory's sizes.
  if (image.size() < 12) return std::nullopt;
  // A bitmap entry's height counts its colour and mask rows: twice the icon's height.
  int32_t w = static_cast<int32_t>(le32(image, 4));
  int32_t h = static_cast<int32_t>(le32(image, 8));
  return DeclaredSize{static_cast<uint64_t>(std::abs(int64_t(w))), static_cast<uint64_t>(std::abs(int64_t(h))) / 2};
}

Result<DeclaredSize> ico_size(std::string_view b) {
  if (b.size() < 6) return cut_short("ICO");
  uint32_t count = le16(b, 4);
  // The header takes 6 bytes and each entry 16. This one test covers all directory reads in the
  // loop.
  if (count == 0 || b.size() < 6 + size_t(count) * 16) return cut_short("ICO");
  // Bound every entry, whichever the decoder picks; the directory's own byte sizes (0 = 256)
  // and what the entry's image says, the larger of each.
  DeclaredSize largest;
  for (uint32_t i = 0; i < count; ++i) {
    size_t e = 6 + size_t(i) * 16;
    uint64_t w = u8(b, e) ? u8(b, e) : 256;
    uint64_t h = u8(b, e + 1) ? u8(b, e + 1) : 256;
    // An entry listed as 32 by 32 that holds a 1024 by 1024 PNG thus counts as 1024 by 1024.
    if (auto inner = icon_entry_size(b, le32(b, e + 12), le32(b, e + 8))) {
      w = std::max(w, inner->width);
      h = std::max(h, inner->height);
    }
    if (w * h > largest.width * largest.height) largest = DeclaredSize{w, h};
  }
  return largest;
}

Result<DeclaredSize> tiff_size(std::string_view b) {
  // The decoder reads the first directory only; its width and length tags give the size.
  if (b.size() < 8) return cut_short("TIFF");
  // The first byte sets the byte order of every later number: 'I' means little-endian, anything
  // else is read as big-endian.
  bool little = b[0] == 'I';
  auto r16 = [&](size_t at) { return little ? le16(b, at) : be16(b, at); };
  auto r32 = [&](size_t at) { return little ? le32(b, at) : be32(b, at); };
  uint32_t ifd = r32(4);
  // The directory cannot start inside the 8-byte header, and its entry count must lie in the data
  // before it is read.
  if (ifd < 8 || size_t(ifd) + 2 > b.size()) return cut_short("TIFF");
  uint32_t entries = r16(ifd);
  if (size_t(ifd) + 2 + size_t(entries) * 12 > b.size()) return cut_short("TIFF");
  std::optional<uint64_t> width, height;
  for (uint32_t i = 0; i < entries; ++i) {
    size_t e = size_t(ifd) + 2 + size_t(i) * 12;
    uint32_t tag = r16(e), type = r16(e + 2);
    // A SHORT fills only the first two of the four value bytes. Big-endian 02 80 00 00 is 640;
    // read as a LONG it would be 41943040.
    uint64_t value = type == 3 ? r16(e + 8) : r32(e + 8);  // SHORT or LONG, stored inline
    if (type != 3 && type != 4) continue;
    if (tag == 256) width = value;
    if (tag == 257) height = value;
  }
  if (!width || !height) return cut_short("TIFF");
  return DeclaredSize{*width, *height};
}

Result<DeclaredSize> webp_size(std::string_view b) {
  // RIFF header, then the first chunk: VP8X holds the canvas, VP8 / VP8L the only frame.
  if (b.size() < 30) return cut_short("WebP");
  std::string_view chunk = b.substr(12, 4);
  if (chunk == "VP8X") {
    // The canvas sides are stored less one in 24 bits: 799 means 800.
    uint32_t w = 1 + le24(b, 24);
    uint32_t h = 1 + le24(b, 27);
    return DeclaredSize{w, h};
  }
  if (chunk == "VP8L") {
    if (u8(b, 20) != 0x2F) return cut_short("WebP");
    // Two 14-bit sides, each less one, share these bits with the width lowest: 9814815 is 599 *
    // 16384 + 799, so 800 by 600.
    uint32_t bits = le32(b, 21);
    return DeclaredSize{1 + (bits & 0x3FFF), 1 + ((bits >> 14) & 0x3FFF)};
  }
  if (chunk == "VP8 ") {
    if (b.substr(23, 3) != "\x9d\x01\x2a") return cut_short("WebP");
    // The top two bits of each field are a scaling hint and are masked off. These sides are stored
    // as they are, not less one.
    return DeclaredSize{le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF};
  }
  return cut_short("WebP");
}

// Skips a run of data sub-blocks starting at `at`; false when the data ends first.
bool skip_sub_blocks(std::string_view b, size_t& at) {
  // Each block is a count byte and that many data bytes, and a zero count ends the run: 02 aa bb
  // 00 moves at on by 4. A block that claims more than is left carries at past the end, which
  // stops the loop.
  while (at < b.size()) {
    uint8_t n = u8(b, at);
    at += 1 + size_t(n);
    if (n == 0) return at <= b.size();
  }
  return false;
}

}  // namespace

std::optional<PictureFormat> sniff_picture_format(std::string_view b) {
  if (starts_with(b, "\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
  if (starts_with(b, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) return PictureFormat::Gif;
  if (starts_with(b, "BM")) return PictureFormat::Bmp;
  // The length is given because the signature holds NUL bytes, at which a plain literal would end.
  if (starts_with(b, std::string_view("\0\0\1\0", 4))) return PictureFormat::Ico;
  if (starts_with(b, std::string_view("II*\0", 4)) || starts_with(b, std::string_view("MM\0*", 4)))
    return PictureFormat::Tiff;
  // RIFF also wraps other kinds of data, such as WAV sound, so the type at offset 8 must match
  // too.
  if (b.size() >= 12 && starts_with(b, "RIFF") && b.substr(8, 4) == "WEBP") return PictureFormat::WebP;
  return std::nullopt;
}

Result<DeclaredSize> declared_picture_size(PictureFormat format, std::string_view b) {
  switch (format) {
    case PictureFormat::Png: return png_size(b);
    case PictureFormat::Jpeg: return jpeg_size(b);
    case PictureFormat::Gif: {
      if (b.size() < 10) return cut_short("GIF");
      return DeclaredSize{le16(b, 6), le16(b, 8)};
    }
    case PictureFormat::Bmp: return bmp_size(b);
    case PictureFormat::Ico: return ico_size(b);
    case PictureFormat::Tiff: return tiff_size(b);
    case PictureFormat::WebP: return webp_size(b);
  }
  return cut_short("picture");
}

std::optional<std::string> png_truncation_error(std::string_view b) {
  // Chunks start after the signature, each with 12 bytes around its data: length, type and
  // checksum. An IHDR at 8 with 13 data bytes puts the next chunk at 33. A length reaching past
  // the end stops the loop and counts as truncation.
  size_t at = 8;
  while (at + 12 <= b.size()) {
    uint64_t length = be32(b, at);
    if (b.substr(at + 4, 4) == "IEND") return std::nullopt;
    at += 12 + length;
  }
  return "truncated PNG file: the image data ends early";
}

Result<GifLayout> read_gif_layout(std::string_view b) {
  if (b.size() < 13 || !(starts_with(b, "GIF87a") || starts_with(b, "GIF89a"))) return cut_short("GIF");
  GifLayout layout;
  layout.width = le16(b, 6);
  layout.height = le16(b, 8);
  uint8_t packed = u8(b, 10);
  size_t at = 13;
  // The low three bits give the number of colours, at three bytes each: 7 means 256 colours and
  // 768 bytes.
  if (packed & 0x80) at += 3u * (2u << (packed & 7));
  // Holds the delay of the latest control extension until the next image takes it. An image
  // without one gets 0.
  uint16_t delay = 0;
  while (at < b.size()) {
    uint8_t kind = u8(b, at++);
    if (kind == 0x3B) break;  // trailer
    if (kind == 0x21) {       // extension: label, then sub-blocks
      if (at >= b.size()) break;
      uint8_t label = u8(b, at++);
      // Reads ahead without moving at, because skip_sub_blocks must start at the block's count
      // byte. The delay follows that byte and the flags.
      if (label == 0xF9 && at + 5 <= b.size() && u8(b, at) >= 4) delay = static_cast<uint16_t>(le16(b, at + 2));
      if (!skip_sub_blocks(b, at)) break;
    } else if (kind == 0x2C) {  // image: descriptor, local colour table, code size, data
      if (at + 9 > b.size()) break;
      // Left edge plus width: an image at 90 that is 20 wide reaches 110, even on a canvas of 100.
      layout.reach_width = std::max(layout.reach_width, le16(b, at) + le16(b, at + 4));
      layout.reach_height = std::max(layout.reach_height, le16(b, at + 2) + le16(b, at + 6));
      uint8_t local = u8(b, at + 8);
      at += 9;
      if (local & 0x80) at += 3u * (2u << (local & 7));
      at += 1;  // LZW minimum code size
      // Added before the data is skipped, so an image whose data is cut short still counts as a
      // frame.
      layout.delays_cs.push_back(delay);
      delay = 0;
      if (!skip_sub_blocks(b, at)) break;
    } else {
      break;  // anything else is damage; the decoder reports it
    }
  }
  return layout;
}

std::chrono::milliseconds frame_delay_from_ratio(uint32_t numerator_ms, uint32_t denominator_ms) {
  if (denominator_ms == 0) return std::chrono::milliseconds(100);
  float q = static_cast<float>(numerator_ms) / static_cast<float>(denominator_ms);
  auto ms = static_cast<int64_t>(q);
  // Delays of 0 to 20 ms all become 20, while 21 stays 21.
  if (ms < 21) ms = 20;
  return std::chrono::milliseconds(ms);
}

std::optional<std::string> pixel_budget_error(uint64_t width, uint64_t height, uint64_t frames) {
  // 128 bits are needed because 2^32 by 2^32 pixels would wrap to 0 in 64. No frames counts as
  // one, so the canvas alone is still measured.
  unsigned __int128 total = static_cast<unsigned __int128>(width) * height * std::max<uint64_t>(frames, 1);
  if (total <= MAX_DECODED_PIXELS) return std::nullopt;
  std::string text = "image too large (" + std::to_string(width) + "\u00d7" + std::to_string(height) + " pixels";
  if (frames > 1) text += " \u00d7 " + std::to_string(frames) + " frames";
  return text + "; at most " + std::to_string(MAX_DECODED_PIXELS) + " pixels are decoded)";
}

uint64_t DeclaredPixels::pixels() const {
  unsigned __int128 total = static_cast<unsigned __int128>(size.width) * size.height * std::max<uint64_t>(frames, 1);
  // Caps the total instead of wrapping, so a huge picture never looks small.
  return total > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(total);
}

Result<DeclaredPixels> declared_picture_pixels(std::string_view bytes) {
  std::optional<PictureFormat> format = sniff_picture_format(bytes);
  if (!format) return make_error("The image format could not be determined");
  auto size = declared_picture_size(*format, bytes);
  if (!size) return make_error(size.error());
  DeclaredPixels declared{*format, *size, 1};
  if (*format == PictureFormat::Gif) {
    auto layout = read_gif_layout(bytes);
    if (!layout) return make_error(layout.error());
    declared.frames = layout->delays_cs.size();
    // Images may reach beyond the declared canvas, so the larger extent is what gets counted.
    declared.size.width = std::max<uint64_t>(size->width, layout->reach_width);
    declared.size.height = std::max<uint64_t>(size->height, layout->reach_height);
  }
  return declared;
}

Result<PictureFormat> checked_picture_format(std::string_view bytes) {
  auto declared = declared_picture_pixels(bytes);
  if (!declared) return make_error(declared.error());
  if (auto too_big = pixel_budget_error(declared->size.width, declared->size.height, declared->frames))
    return make_error(*too_big);
  // Needs the whole file: a mere prefix of a good PNG would be reported as truncated, which is why
  // picture_prefix_error leaves this test out.
  if (declared->format == PictureFormat::Png)
    if (auto cut = png_truncation_error(bytes)) return make_error(*cut);
  return declared->format;
}

std::optional<std::string> picture_prefix_error(std::string_view prefix) {
  std::optional<PictureFormat> format = sniff_picture_format(prefix);
  if (!format) return "The image format could not be determined";
  // A header beyond the prefix (a JPEG after long metadata) is checked once the file is read.
  auto size = declared_picture_size(*format, prefix);
  // Counts a single frame, since a prefix need not hold all images of a GIF.
  if (size)
    if (auto too_big = pixel_budget_error(size->width, size->height)) return *too_big;
  return std::nullopt;
}

}  // namespace tarn
