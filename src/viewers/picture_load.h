// Decoding a picture or SVG drawing away from the editor: a helper process of ours (tarn-decode,
// installed beside the editor) reads the file as its standard input, limits its own memory and
// CPU time, and hands back RGBA frames on its standard output. A thread of ours waits for it
// and reads each frame's pixels straight into the frame (viewers/picture_wire.h), so the frame
// never waits and the pixels are neither held twice nor copied; a picture that exhausts the
// helper's limits, runs past its time limit or crashes it costs the editor nothing.
// No ImGui here.
#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/channel.h"
#include "core/decoded_picture.h"
#include "core/gui_handle.h"
#include "core/result.h"

namespace tarn {

enum class PictureKind : uint8_t { Still, Animated, Svg };

// How long a helper may run before it is killed (wall clock; its CPU limit is the same).
inline constexpr std::chrono::milliseconds PICTURE_DECODE_TIME_LIMIT{60000};
inline constexpr const char* PICTURE_DECODER_NAME = "tarn-decode";

// The helper's command line for `kind`: the program beside the running executable, and the
// kind's argument ("still", "animated", "svg"); with `max_side` (not 0) a third argument, and
// the helper scales larger frames down to fit it (for previews that never show more).
std::vector<std::string> picture_decoder_command(PictureKind kind, uint32_t max_side = 0);
std::optional<PictureKind> picture_kind_from_argument(const std::string& argument);

struct PictureLoadRequest {
  std::vector<std::string> command;  // picture_decoder_command, or another program in tests
  // The picture's file, a regular file within `file_limit`; the helper reads it itself.
  std::filesystem::path file;
  uint64_t file_limit = 512ull * 1024 * 1024;
  std::chrono::milliseconds time_limit = PICTURE_DECODE_TIME_LIMIT;
};

// Starts the helper's thread; it asks for a repaint when the outcome is there. An error text
// when no thread can be started.
Result<std::shared_ptr<PictureLoad>> start_picture_load(PictureLoadRequest request, GuiContextRef ctx);

// How a helper run ended.
struct DecoderRunEnd {
  bool timed_out = false;
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;
};

// The outcome of one helper run, from how it ended and the reply it wrote (read to its end).
// Errors: the decoder's own text, "the picture took too long to decode", "not enough memory to
// decode the picture", "the picture decoder failed ({})", the reply's damage.
Result<DecodedPicture> picture_from_decoder_run(const DecoderRunEnd& end, Result<DecodedPicture> reply);

// Helper threads still running (tests wait for 0).
size_t running_picture_loads();

}  // namespace tarn
