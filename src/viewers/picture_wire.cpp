/*
 * Builds the helper's reply as bytes and parses it back with a state machine that accepts the
 * stream in pieces of any size. The caller takes room from space(), fills it and reports the count
 * to arrived(). A filled header goes to head_complete(), which checks it and picks the next stage;
 * a frame's last pixel byte leads to another frame header or to Done. Once the input has ended,
 * finish() hands over the result. An error from arrived() is final, since the Damaged stage offers
 * no space and refuses further bytes.
 */
#include "viewers/picture_wire.h"

#include <algorithm>
#include <cstring>

#include "platform/memory/memory.h"
#include "viewers/image_header.h"

namespace tarn {
namespace {

// An error reply longer than this is no reply of ours.
constexpr size_t MAX_ERROR_TEXT = 64 * 1024;

// Lowest byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The bytes are widened to unsigned before shifting; a top byte of 0x80 or more would otherwise
// reach the sign bit of an int.
uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

Error damaged() { return make_error("the picture decoder's reply is damaged"); }

}  // namespace

std::string picture_reply_head(uint64_t width, uint64_t height, uint32_t frame_count) {
  std::string head = "P";
  put32(head, static_cast<uint32_t>(width));
  put32(head, static_cast<uint32_t>(height));
  put32(head, frame_count);
  return head;
}

std::string picture_frame_head(uint32_t width, uint32_t height, std::chrono::milliseconds delay) {
  std::string head;
  put32(head, width);
  put32(head, height);
  put32(head, static_cast<uint32_t>(delay.count()));
  return head;
}

std::string encode_picture_reply(const Result<DecodedPicture>& picture) {
  // The text carries no length: it runs to the end of the stream, and finish() takes what arrived
  // after the tag.
  if (!picture) return "E" + picture.error();
  std::string out = picture_reply_head(picture->width, picture->height, static_cast<uint32_t>(picture->frames.size()));
  for (const DecodedFrame& f : picture->frames) {
    out += picture_frame_head(f.image.width, f.image.height, f.delay);
    out.append(reinterpret_cast<const char*>(f.image.pixels.data()), f.image.pixels.size());
  }
  return out;
}

// Feeds the reader from memory, at most one space() span per turn, so a whole reply passes the
// same checks as one read from a pipe.
Result<DecodedPicture> decode_picture_reply(std::string_view bytes) {
  PictureReplyReader reader;
  while (!bytes.empty()) {
    std::span<uint8_t> space = reader.space();
    const size_t n = std::min(space.size(), bytes.size());
    if (n == 0) return damaged();  // more bytes than the reply declared
    std::memcpy(space.data(), bytes.data(), n);
    bytes.remove_prefix(n);
    if (Status ok = reader.arrived(n); !ok) return make_error(ok.error());
  }
  return reader.finish();
}

// Replaces the contents of head_, so head_complete() must read its fields through `p` before
// calling this.
void PictureReplyReader::expect_head(size_t bytes) {
  head_.assign(bytes, 0);
  head_filled_ = 0;
}

std::span<uint8_t> PictureReplyReader::space() {
  switch (stage_) {
    case Stage::Tag:
      // The one-byte tag buffer is made here, so space() has to run before the first arrived(),
      // which would otherwise find no room and fail.
      if (head_.empty()) expect_head(1);
      [[fallthrough]];
    case Stage::Head:
    case Stage::FrameHead:
      return std::span<uint8_t>(head_).subspan(head_filled_);
    case Stage::Pixels: {
      std::vector<uint8_t>& pixels = picture_.frames.back().image.pixels;
      return std::span<uint8_t>(pixels).subspan(pixels_filled_);
    }
    // Grows only when full, and growing may move the text, so a span from an earlier call must not
    // be reused. At MAX_ERROR_TEXT the span comes back empty and further text counts as damage.
    case Stage::ErrorText: {
      if (error_filled_ == error_text_.size() && error_text_.size() < MAX_ERROR_TEXT)
        error_text_.resize(std::min(MAX_ERROR_TEXT, error_text_.size() + 4096));
      return std::span<uint8_t>(reinterpret_cast<uint8_t*>(error_text_.data()), error_text_.size()).subspan(error_filled_);
    }
    case Stage::Done:
    case Stage::Damaged:
      break;
  }
  return {};
}

Status PictureReplyReader::head_complete() {
  const uint8_t* p = head_.data();
  switch (stage_) {
    case Stage::Tag:
      if (p[0] == 'E') {
        stage_ = Stage::ErrorText;
        return Ok{};
      }
      if (p[0] != 'P') return damaged();
      stage_ = Stage::Head;
      expect_head(12);
      return Ok{};
    case Stage::Head: {
      picture_.width = get32(p);
      picture_.height = get32(p + 4);
      frames_left_ = get32(p + 8);
      // arrived() decrements this count before testing it, so a zero would wrap around.
      if (frames_left_ == 0) return damaged();
      stage_ = Stage::FrameHead;
      expect_head(12);
      return Ok{};
    }
    case Stage::FrameHead: {
      const uint32_t w = get32(p), h = get32(p + 4), delay = get32(p + 8);
      if (w == 0 || h == 0) return damaged();
      // The product is 64 bits wide: 65536 x 65536 adds 2^32, not 0. The sum runs over all frames
      // and is checked before this frame's pixels are allocated.
      pixels_seen_ += uint64_t(w) * h;
      if (pixels_seen_ > MAX_DECODED_PIXELS) return damaged();
      // Frames are counted as they come: a count the pixels cannot back is caught above.
      DecodedFrame frame;
      frame.image.width = w;
      frame.image.height = h;
      // Room first, large pages asked for, then filled: a picture of hundreds of MiB costs a
      // few hundred page faults, not tens of thousands.
      const size_t bytes = size_t(w) * h * 4;
      frame.image.pixels.reserve(bytes);
      prefer_large_pages(frame.image.pixels.data(), bytes);
      frame.image.pixels.resize(bytes);
      frame.delay = std::chrono::milliseconds(delay);
      // Added while its pixels are still to come, because space() and arrived() reach the image
      // through frames.back().
      picture_.frames.push_back(std::move(frame));
      pixels_filled_ = 0;
      stage_ = Stage::Pixels;
      return Ok{};
    }
    default:
      return damaged();
  }
}

Status PictureReplyReader::arrived(size_t n) {
  if (n == 0) return Ok{};
  const auto fail = [this] {
    stage_ = Stage::Damaged;
    return Status(damaged());
  };
  switch (stage_) {
    case Stage::Tag:
    case Stage::Head:
    case Stage::FrameHead:
      if (n > head_.size() - head_filled_) return fail();
      head_filled_ += n;
      if (head_filled_ == head_.size())
        if (Status ok = head_complete(); !ok) return fail();
      return Ok{};
    case Stage::Pixels: {
      const std::vector<uint8_t>& pixels = picture_.frames.back().image.pixels;
      if (n > pixels.size() - pixels_filled_) return fail();
      pixels_filled_ += n;
      if (pixels_filled_ == pixels.size()) {
        if (--frames_left_ == 0) {
          stage_ = Stage::Done;
        } else {
          stage_ = Stage::FrameHead;
          expect_head(12);
        }
      }
      return Ok{};
    }
    case Stage::ErrorText:
      if (n > error_text_.size() - error_filled_) return fail();
      error_filled_ += n;
      return Ok{};
    case Stage::Done:
    case Stage::Damaged:
      break;
  }
  return fail();
}

Result<DecodedPicture> PictureReplyReader::finish() {
  if (stage_ == Stage::ErrorText) {
    // Cuts off the part of the buffer that space() added but no bytes filled.
    error_text_.resize(error_filled_);
    return make_error(std::move(error_text_));
  }
  if (stage_ != Stage::Done) return damaged();
  stage_ = Stage::Damaged;  // taken
  return std::move(picture_);
}

}  // namespace tarn
