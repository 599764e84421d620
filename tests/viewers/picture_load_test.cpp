// The picture helper: what it hands back for each kind, how its runs end (time limit, cancel,
// crash, a damaged reply), and that the reply is read back whole or refused.
#include "viewers/picture_load.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "core/process.h"
#include "support/picture_bytes.h"
#include "viewers/image_header.h"
#include "viewers/picture_wire.h"
#include "support/temp_dir.h"

namespace tarn::test {
namespace {

using namespace std::chrono_literals;

// Waits (bounded, generously) for the load's outcome.
Result<DecodedPicture> outcome_of(PictureLoad& load) {
  std::optional<Result<DecodedPicture>> got;
  test::eventually([&] { return (got = load.try_take()).has_value(); }, 120s);
  if (got) return std::move(*got);
  return make_error("no outcome within two minutes");
}

void wait_for_helpers() {
  test::eventually([] { return running_picture_loads() == 0; }, 120s);
  EXPECT_EQ(running_picture_loads(), 0u);
}

// A load of `bytes` written to a file of its own, by `command`.
Result<std::shared_ptr<PictureLoad>> start_load(std::vector<std::string> command, const std::string& bytes,
                                                std::chrono::milliseconds limit = PICTURE_DECODE_TIME_LIMIT,
                                                GuiContextRef ctx = nullptr) {
  static TempDir dir;
  static int files = 0;
  PictureLoadRequest request;
  request.command = std::move(command);
  request.file = dir.write("picture-" + std::to_string(++files), bytes);
  request.time_limit = limit;
  return start_picture_load(std::move(request), std::move(ctx));
}

Result<DecodedPicture> decode_in_helper(PictureKind kind, const std::string& bytes, uint32_t max_side = 0) {
  auto load = start_load(picture_decoder_command(kind, max_side), bytes);
  if (!load) return make_error(load.error());
  return outcome_of(**load);
}

TEST(PictureHelper, DecodesEachKindAndReportsFailures) {
  auto png = decode_in_helper(PictureKind::Still, encode_picture("png", 7, 5, {10, 20, 30}));
  ASSERT_TRUE(png.ok()) << png.error();
  EXPECT_EQ(png->width, 7u);
  ASSERT_EQ(png->frames.size(), 1u);
  EXPECT_EQ(png->frames[0].image.pixels.size(), 7u * 5u * 4u);
  EXPECT_EQ(png->frames[0].image.pixels[0], 10);

  auto gif = decode_in_helper(PictureKind::Animated, make_gif(4, 3, {{10, 0}, {2, 1}}));
  ASSERT_TRUE(gif.ok()) << gif.error();
  ASSERT_EQ(gif->frames.size(), 2u);
  EXPECT_EQ(gif->frames[0].delay, 100ms);
  EXPECT_EQ(gif->frames[1].delay, 20ms);

  auto svg = decode_in_helper(PictureKind::Svg, "<svg xmlns='http://www.w3.org/2000/svg' width='3' height='2'/>");
  ASSERT_TRUE(svg.ok()) << svg.error();
  EXPECT_EQ(svg->width, 3u);
  EXPECT_EQ(svg->height, 2u);

  // The decoders' own texts come back as they are.
  auto empty = decode_in_helper(PictureKind::Animated, make_gif(4, 4, {}));
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), "Empty GIF");
  auto huge = decode_in_helper(PictureKind::Svg, "<svg xmlns='http://www.w3.org/2000/svg' width='20000' height='20000'/>");
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(), "Cannot allocate SVG pixmap");
  wait_for_helpers();
}

// A noisy picture of `channels` (3: RGB rows padded to four bytes, 4: RGBA) made by gdk-pixbuf,
// with its straight RGBA pixels as gdk-pixbuf decodes them in this process.
struct NoisyPicture {
  std::string png;
  std::vector<uint8_t> rgba;
};
NoisyPicture noisy_picture(int width, int height, int channels) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, channels == 4, 8, width, height);
  guchar* px = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  uint32_t x = 99;
  NoisyPicture out;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      for (int c = 0; c < 4; ++c) {
        x = x * 1103515245u + 12345u;
        const auto v = static_cast<guchar>(x >> 16);
        if (c < channels) px[row * stride + col * channels + c] = v;
        out.rgba.push_back(c < channels ? v : 255);
      }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  out.png.assign(buffer, size);
  g_free(buffer);
  return out;
}

TEST(PictureHelper, PixelsArriveIntactWhateverTheLayout) {
  // RGB rows of an odd width carry padding and go out converted a few rows at a time; RGBA rows
  // go out as the decoder holds them. Either way every pixel arrives where it was.
  for (int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    const NoisyPicture picture = noisy_picture(1001, 701, channels);
    auto got = decode_in_helper(PictureKind::Still, picture.png);
    ASSERT_TRUE(got.ok()) << got.error();
    ASSERT_EQ(got->frames.size(), 1u);
    EXPECT_EQ(got->width, 1001u);
    EXPECT_EQ(got->height, 701u);
    EXPECT_TRUE(got->frames[0].image.pixels == picture.rgba) << "the pixels differ";
  }
  // A preview's picture comes scaled down to the side asked for, its proportions kept.
  auto wide = decode_in_helper(PictureKind::Still, encode_picture("png", 5000, 100, {0, 0, 255}), 4096);
  ASSERT_TRUE(wide.ok()) << wide.error();
  EXPECT_EQ(wide->width, 4096u);
  EXPECT_EQ(wide->height, 81u);
  ASSERT_EQ(wide->frames[0].image.pixels.size(), 4096u * 81u * 4u);
  EXPECT_EQ(wide->frames[0].image.pixels[2], 255);
  auto small = decode_in_helper(PictureKind::Still, encode_picture("png", 30, 20), 4096);
  ASSERT_TRUE(small.ok()) << small.error();
  EXPECT_EQ(small->width, 30u);
  wait_for_helpers();
}

TEST(PictureHelper, ARunPastItsTimeLimitIsKilled) {
  // A helper that never answers stands for a picture that takes too long.
  auto load = start_load({"sleep", "600"}, "bytes", 200ms);
  ASSERT_TRUE(load.ok()) << load.error();
  auto outcome = outcome_of(**load);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "the picture took too long to decode");
  wait_for_helpers();
}

TEST(PictureHelper, DroppingTheLoadKillsTheHelper) {
  auto ctx = std::make_shared<GuiHandle>();
  auto load = start_load({"sleep", "600"}, std::string(1 << 20, 'x'), PICTURE_DECODE_TIME_LIMIT, ctx);
  ASSERT_TRUE(load.ok()) << load.error();
  EXPECT_EQ(running_picture_loads(), 1u);
  load = make_error("dropped");  // the document is gone
  wait_for_helpers();             // long before the helper's 600 s or its time limit
  EXPECT_EQ(ctx->repaint_requests(), 0u);
}

Result<DecodedPicture> decode_missing_helper() {
  auto load = start_load({"/nonexistent/tarn-decode", "still"}, "bytes");
  if (!load) return make_error(load.error());
  return outcome_of(**load);
}

TEST(PictureHelper, HowARunEndsBecomesItsOutcome) {
  DecodedPicture one;
  one.width = 1;
  one.height = 1;
  one.frames.push_back(DecodedFrame{RgbaImage{1, 1, {1, 2, 3, 4}}, 40ms});
  const std::string good = encode_picture_reply(one);
  auto end = [](int exit_code, int signal, bool timed_out) { return DecoderRunEnd{timed_out, exit_code, signal}; };
  struct Case {
    DecoderRunEnd end;
    std::string reply;
    std::string error;  // empty: the picture
  } cases[] = {
      {end(0, 0, false), good, ""},
      {end(0, 0, false), encode_picture_reply(make_error("Empty GIF")), "Empty GIF"},
      {end(-1, SIGKILL, true), "", "the picture took too long to decode"},
      {end(-1, SIGXCPU, false), "", "the picture took too long to decode"},
      {end(-1, SIGABRT, false), "", "not enough memory to decode the picture"},
      {end(-1, SIGTERM, false), "", "the picture decoder failed (signal 15)"},
      {end(2, 0, false), "", "the picture decoder failed (exit status 2)"},
      {end(0, 0, false), good.substr(0, good.size() - 1), "the picture decoder's reply is damaged"},
      {end(0, 0, false), good + "x", "the picture decoder's reply is damaged"},
      {end(0, 0, false), "", "the picture decoder's reply is damaged"},
  };
  for (const Case& c : cases) {
    auto got = picture_from_decoder_run(c.end, decode_picture_reply(c.reply));
    if (c.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error();
      ASSERT_EQ(got->frames.size(), 1u);
      EXPECT_EQ(got->frames[0].delay, 40ms);
      EXPECT_EQ(got->frames[0].image.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    } else {
      ASSERT_FALSE(got.ok()) << c.error;
      EXPECT_EQ(got.error(), c.error);
    }
  }
  // A helper that cannot be started says so.
  auto missing = decode_missing_helper();
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().rfind("cannot start the picture decoder: ", 0), 0u) << missing.error();
}

TEST(PictureHelper, EndsWhenTheEditorThatStartedItEnds) {
  // A shell stands in for the editor: it starts the helper, prints its pid and ends at once,
  // while the helper waits for its first request on a pipe we keep open (a background job's
  // standard input would be /dev/null, hence descriptor 3). Orphaned, it must end by itself.
  int feed[2];
  ASSERT_EQ(::pipe(feed), 0);
  ProcessRequest request;
  request.argv = {"/bin/sh", "-c", "exec 3<&0; \"$0\" pdf <&3 3<&- >/dev/null & echo $!",
                  picture_decoder_command(PictureKind::Still)[0]};
  request.input_fd = feed[0];
  auto shell = start_piped_child(request);
  ::close(feed[0]);
  ASSERT_TRUE(shell.ok()) << shell.error();
  std::string said;
  char buffer[64];
  for (ssize_t n; (n = ::read(shell->from_child, buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
  end_piped_child(*shell, false);
  const pid_t helper = static_cast<pid_t>(std::atoi(said.c_str()));
  ASSERT_GT(helper, 1) << said;
  // Gone, or a zombie waiting for whoever adopted it.
  auto ended = [&] {
    std::ifstream stat("/proc/" + std::to_string(helper) + "/stat");
    std::string pid, name, state;
    return !(stat >> pid >> name >> state) || state == "Z" || state == "X";
  };
  test::eventually(ended, 60s);
  EXPECT_TRUE(ended());
  ::close(feed[1]);
}

TEST(PictureWire, AReplyBeyondThePixelBudgetIsRefused) {
  // A reply that claims more pixels than are ever decoded is not believed, whatever follows.
  std::string reply = "P";
  auto put = [&](uint32_t v) { reply.append(reinterpret_cast<const char*>(&v), 4); };
  put(1u << 14);
  put(1u << 14);
  put(1);
  put(1u << 14);
  put(1u << 14);
  put(100);
  EXPECT_EQ(decode_picture_reply(reply).error(), "the picture decoder's reply is damaged");
}

}  // namespace
}  // namespace tarn::test
