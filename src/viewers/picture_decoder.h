// The picture helper's body (the tarn-decode program): limits its own address space and CPU
// time, reads the file's bytes from standard input, decodes them as the kind says and writes
// the reply (viewers/picture_wire.h) to standard output. Runs in the helper process only.
#pragma once
#include <cstdint>

#include "viewers/picture_load.h"

namespace tarn {

// The helper's address space (all frames within the pixel budget, the decoder's own copies
// and its libraries fit) and CPU seconds.
inline constexpr uint64_t PICTURE_DECODER_MEMORY = 3ull * 1024 * 1024 * 1024;

// Returns the process's exit status: 0 when a reply was written (an error reply too).
int run_picture_decoder(PictureKind kind, int in_fd, int out_fd);

}  // namespace tarn
