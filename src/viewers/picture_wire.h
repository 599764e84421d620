// What the picture helper writes on its standard output: "E" and an error text, or "P", the
// width, height and frame count, then per frame its width, height, delay in milliseconds and
// RGBA bytes (numbers little-endian, 32 bits). Read back with every size checked against the
// pixel budget and the bytes present. No ImGui here.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/decoded_picture.h"

namespace tarn {

std::string encode_picture_reply(const Result<DecodedPicture>& picture);
Result<DecodedPicture> decode_picture_reply(std::string_view bytes);

// The pieces of a reply the helper writes, so that each frame's pixels go out from where the
// decoder holds them: the reply's own header, then before each frame's pixels its header.
std::string picture_reply_head(uint64_t width, uint64_t height, uint32_t frame_count);
std::string picture_frame_head(uint32_t width, uint32_t height, std::chrono::milliseconds delay);

// Reads a reply as it arrives, each frame's pixels straight into the frame's own image, so the
// largest reply is never held twice nor copied once it is read. Pure: the caller reads into
// space() and reports how much arrived.
class PictureReplyReader {
 public:
  // Where the next bytes go (at most its size); empty when no more are expected.
  std::span<uint8_t> space();
  // `n` bytes were put at the start of space(). An error once the bytes cannot be a reply.
  Status arrived(size_t n);
  // At the end of the stream: the picture, the helper's error text, or an error when the
  // reply is damaged (cut short, or more than it declared).
  Result<DecodedPicture> finish();

 private:
  enum class Stage : uint8_t { Tag, Head, FrameHead, Pixels, ErrorText, Done, Damaged };
  void expect_head(size_t bytes);
  Status head_complete();
  Stage stage_ = Stage::Tag;
  std::vector<uint8_t> head_;  // the fields being read
  size_t head_filled_ = 0;
  std::string error_text_;
  size_t error_filled_ = 0;
  DecodedPicture picture_;
  uint32_t frames_left_ = 0;
  uint64_t pixels_seen_ = 0;
  size_t pixels_filled_ = 0;
};

}  // namespace tarn
