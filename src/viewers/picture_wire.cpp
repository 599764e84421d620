#include "viewers/picture_wire.h"

#include <cstdint>

#include "viewers/image_header.h"

namespace tarn {
namespace {

void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool get32(std::string_view& in, uint32_t& v) {
  if (in.size() < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(in[i])) << (8 * i);
  in.remove_prefix(4);
  return true;
}

Error damaged() { return make_error("the picture decoder's reply is damaged"); }

}  // namespace

std::vector<std::string> picture_reply_heads(const DecodedPicture& picture) {
  std::vector<std::string> heads(picture.frames.size());
  std::string head = "P";
  put32(head, static_cast<uint32_t>(picture.width));
  put32(head, static_cast<uint32_t>(picture.height));
  put32(head, static_cast<uint32_t>(picture.frames.size()));
  for (size_t i = 0; i < picture.frames.size(); ++i) {
    const DecodedFrame& f = picture.frames[i];
    put32(head, f.image.width);
    put32(head, f.image.height);
    put32(head, static_cast<uint32_t>(f.delay.count()));
    heads[i] = std::move(head);
    head.clear();
  }
  return heads;
}

std::string encode_picture_reply(const Result<DecodedPicture>& picture) {
  if (!picture) return "E" + picture.error();
  const std::vector<std::string> heads = picture_reply_heads(*picture);
  std::string out;
  for (size_t i = 0; i < heads.size(); ++i) {
    out += heads[i];
    out.append(reinterpret_cast<const char*>(picture->frames[i].image.pixels.data()),
               picture->frames[i].image.pixels.size());
  }
  return out;
}

Result<DecodedPicture> decode_picture_reply(std::string_view in) {
  if (in.empty()) return damaged();
  const char tag = in[0];
  in.remove_prefix(1);
  if (tag == 'E') return make_error(std::string(in));
  if (tag != 'P') return damaged();
  uint32_t width = 0, height = 0, count = 0;
  if (!get32(in, width) || !get32(in, height) || !get32(in, count) || count == 0) return damaged();
  DecodedPicture picture;
  picture.width = width;
  picture.height = height;
  uint64_t pixels = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t w = 0, h = 0, delay = 0;
    if (!get32(in, w) || !get32(in, h) || !get32(in, delay) || w == 0 || h == 0) return damaged();
    pixels += uint64_t(w) * h;
    if (pixels > MAX_DECODED_PIXELS) return damaged();
    const uint64_t size = uint64_t(w) * h * 4;
    if (in.size() < size) return damaged();
    DecodedFrame frame;
    frame.image.width = w;
    frame.image.height = h;
    frame.image.pixels.assign(in.begin(), in.begin() + static_cast<ptrdiff_t>(size));
    frame.delay = std::chrono::milliseconds(delay);
    in.remove_prefix(size);
    picture.frames.push_back(std::move(frame));
  }
  if (!in.empty()) return damaged();
  return picture;
}

}  // namespace tarn
