// The picture helper's body (the tarn-decode program): limits its own address space and CPU
// time, reads the file's bytes from standard input, decodes them as the kind says and writes
// the reply (viewers/picture_wire.h) to standard output, each frame from where its decoder
// holds it. Runs in the helper process only.
#pragma once
#include <cstdint>

#include "viewers/picture_load.h"

namespace tarn {

// The helper's address space: the largest file a viewer opens, one picture at the pixel budget
// as its decoder holds it (an SVG drawing: its pixmap and as much again for what librsvg
// allocates besides), the decoders' own small copies and the libraries. Past it an allocation
// fails, which ends the helper as a refusal: the last guard, not the check.
inline constexpr uint64_t PICTURE_DECODER_MEMORY = 1ull * 1024 * 1024 * 1024;

// Returns the process's exit status: 0 when a reply was written (an error reply too).
// `max_side`: when not 0, frames larger than it on either side are scaled down to fit.
int run_picture_decoder(PictureKind kind, uint32_t max_side, int in_fd, int out_fd);

}  // namespace tarn
