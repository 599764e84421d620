// The helper's reply read as it arrives: whatever the pieces it comes in, each frame's pixels
// land in the frame whole; a reply cut short, longer than it declares or beyond the pixel
// budget is damaged; an error reply gives the helper's text.
#include "viewers/picture_wire.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "viewers/image_header.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

DecodedPicture two_frames() {
  DecodedPicture p;
  p.width = 3;
  p.height = 2;
  for (uint8_t base : {10, 100}) {
    DecodedFrame f;
    f.image.width = 3;
    f.image.height = 2;
    for (int i = 0; i < 3 * 2 * 4; ++i) f.image.pixels.push_back(static_cast<uint8_t>(base + i));
    f.delay = base == 10 ? 40ms : 70ms;
    p.frames.push_back(std::move(f));
  }
  return p;
}

// Feeds `bytes` to a reader `piece` bytes at a time (at most what it has room for).
Result<DecodedPicture> read_in_pieces(std::string_view bytes, size_t piece) {
  PictureReplyReader reader;
  while (!bytes.empty()) {
    std::span<uint8_t> space = reader.space();
    if (space.empty()) return make_error("no room for the rest");
    const size_t n = std::min({piece, space.size(), bytes.size()});
    std::memcpy(space.data(), bytes.data(), n);
    bytes.remove_prefix(n);
    if (Status ok = reader.arrived(n); !ok) return make_error(ok.error());
  }
  return reader.finish();
}

TEST(PictureReplyReader, FramesArriveWholeWhateverThePieces) {
  const DecodedPicture sent = two_frames();
  const std::string reply = encode_picture_reply(sent);
  for (size_t piece : {size_t(1), size_t(5), size_t(13), size_t(4096)}) {
    SCOPED_TRACE(piece);
    auto got = read_in_pieces(reply, piece);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got->width, 3u);
    EXPECT_EQ(got->height, 2u);
    ASSERT_EQ(got->frames.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(got->frames[i].image.width, 3u);
      EXPECT_EQ(got->frames[i].image.height, 2u);
      EXPECT_EQ(got->frames[i].image.pixels, sent.frames[i].image.pixels);
      EXPECT_EQ(got->frames[i].delay, sent.frames[i].delay);
    }
  }
  // The helper's own text, however long it is.
  for (size_t piece : {size_t(1), size_t(4096)}) {
    auto error = read_in_pieces("E" + std::string(5000, 'x'), piece);
    ASSERT_FALSE(error.ok());
    EXPECT_EQ(error.error(), std::string(5000, 'x'));
  }
}

TEST(PictureReplyReader, DamagedRepliesAreRefused) {
  const std::string good = encode_picture_reply(two_frames());
  std::string no_frames = picture_reply_head(3, 2, 0);
  std::string empty_frame = picture_reply_head(3, 2, 1) + picture_frame_head(0, 2, 10ms);
  // Each frame within the budget, but together past it: refused at the second frame's head,
  // before its pixels are made room for.
  const std::string past_budget = picture_reply_head(1, 1, 2) + picture_frame_head(1, 1, 10ms) +
                                  std::string(4, '\0') + picture_frame_head(1u << 13, 1u << 13, 10ms);
  const std::string cases[] = {
      "",                              // nothing at all
      "X",                             // no such tag
      "P",                             // cut in the header
      good.substr(0, good.size() - 1), // cut in the last frame's pixels
      good + "x",                      // more than it declares
      no_frames,
      empty_frame,
      past_budget,
      "E" + std::string(64 * 1024 + 1, 'x'),  // no text of ours is that long
  };
  for (const std::string& reply : cases) {
    SCOPED_TRACE(reply.substr(0, 16));
    auto got = decode_picture_reply(reply);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "the picture decoder's reply is damaged");
  }
}

TEST(PictureReplyReader, PixelsGoStraightIntoTheFrame) {
  // The space offered for a frame's pixels is the frame's own buffer, all of it at once: a read
  // there needs no copy afterwards.
  const std::string reply = encode_picture_reply(two_frames());
  PictureReplyReader reader;
  size_t at = 0;
  const uint8_t* first_frame = nullptr;
  while (at < reply.size()) {
    std::span<uint8_t> space = reader.space();
    ASSERT_FALSE(space.empty());
    if (space.size() == 3 * 2 * 4 && !first_frame) first_frame = space.data();
    const size_t n = std::min(space.size(), reply.size() - at);
    std::memcpy(space.data(), reply.data() + at, n);
    at += n;
    ASSERT_TRUE(reader.arrived(n).ok());
  }
  EXPECT_TRUE(reader.space().empty());
  auto got = reader.finish();
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->frames[0].image.pixels.data(), first_frame);
}

}  // namespace
}  // namespace tarn::test
