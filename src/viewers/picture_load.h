// Decoding a picture or SVG drawing away from the editor: a helper process of ours (tarn-decode,
// installed beside the editor) gets the file's bytes on its standard input, limits its own
// memory and CPU time, and hands back RGBA frames on its standard output. A thread of ours
// feeds it and waits for it, so the frame never waits; a picture that exhausts the helper's
// limits, runs past its time limit or crashes it costs the editor nothing.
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
#include "core/process.h"
#include "core/result.h"

namespace tarn {

enum class PictureKind : uint8_t { Still, Animated, Svg };

// How long a helper may run before it is killed (wall clock; its CPU limit is the same).
inline constexpr std::chrono::milliseconds PICTURE_DECODE_TIME_LIMIT{60000};
inline constexpr const char* PICTURE_DECODER_NAME = "tarn-decode";

// The helper's command line for `kind`: the program beside the running executable, and the
// kind's argument ("still", "animated", "svg").
std::vector<std::string> picture_decoder_command(PictureKind kind);
std::optional<PictureKind> picture_kind_from_argument(const std::string& argument);

struct PictureLoadRequest {
  std::vector<std::string> command;  // picture_decoder_command, or another program in tests
  std::string bytes;
  std::chrono::milliseconds time_limit = PICTURE_DECODE_TIME_LIMIT;
  // When set, the thread reads the picture from this file (within `file_limit`) in place of
  // `bytes`, so a large file costs the frame nothing either.
  std::filesystem::path file;
  uint64_t file_limit = 512ull * 1024 * 1024;
};

// Starts the helper's thread; it asks for a repaint when the outcome is there. An error text
// when no thread can be started.
Result<std::shared_ptr<PictureLoad>> start_picture_load(PictureLoadRequest request, GuiContextRef ctx);

// The outcome of one helper run, from what it wrote and how it ended. Errors: the decoder's
// own text, "the picture took too long to decode", "not enough memory to decode the picture",
// "the picture decoder failed ({})".
Result<DecodedPicture> picture_from_decoder_run(const Result<ProcessOutput>& run);

// Helper threads still running (tests wait for 0).
size_t running_picture_loads();

}  // namespace tarn
