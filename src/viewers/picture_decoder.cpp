#include "viewers/picture_decoder.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "viewers/image_decode.h"
#include "viewers/picture_wire.h"
#include "viewers/svg_raster.h"

namespace tarn {
namespace {

void limit_self() {
  const rlim_t seconds = static_cast<rlim_t>(PICTURE_DECODE_TIME_LIMIT.count() / 1000);
  struct rlimit cpu {seconds, seconds + 1};
  ::setrlimit(RLIMIT_CPU, &cpu);
  // A helper ended by its limits must not leave gigabytes of core file behind.
  struct rlimit no_core {0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves terabytes of shadow address space up front; a sanitized build of
  // the helper runs with the CPU and time limits only.
  struct rlimit memory {PICTURE_DECODER_MEMORY, PICTURE_DECODER_MEMORY};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
}

// The whole input. A file given as standard input is read into a buffer of its size, so the
// bytes are held once, never grown by doubling.
bool read_all(int fd, std::string& out) {
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  // One byte more than the file: the read that finds its end needs room.
  out.resize(sized ? size_t(st.st_size) + 1 : 65536);
  size_t filled = 0;
  while (true) {
    if (filled == out.size()) out.resize(out.size() * 2);
    ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  out.resize(filled);
  return true;
}

bool write_all(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool write_all(int fd, std::string_view bytes) { return write_all(fd, bytes.data(), bytes.size()); }

// A frame's pixels as straight RGBA: in one piece when the decoder holds them so, else a few
// rows at a time through a small buffer.
bool write_rows(int fd, const PixelRows& rows) {
  const size_t row_bytes = size_t(rows.width) * 4;
  if (rows.channels == 4 && rows.stride == row_bytes) return write_all(fd, rows.data, row_bytes * rows.height);
  const uint32_t batch = std::max<uint32_t>(1, uint32_t((1u << 20) / row_bytes));
  std::vector<uint8_t> buffer(size_t(batch) * row_bytes);
  for (uint32_t y = 0; y < rows.height; y += batch) {
    const uint32_t count = std::min(batch, rows.height - y);
    copy_rgba_rows(rows, y, count, buffer.data());
    if (!write_all(fd, buffer.data(), size_t(count) * row_bytes)) return false;
  }
  return true;
}

Result<RowsPicture> decode(PictureKind kind, const std::string& bytes) {
  if (kind == PictureKind::Animated) return decode_gif_frames(bytes);
  if (kind == PictureKind::Still) return decode_still_picture(bytes);
  auto frame = rasterize_svg(bytes);
  if (!frame) return make_error(frame.error());
  RowsPicture picture;
  picture.width = frame->rows.width;
  picture.height = frame->rows.height;
  picture.frames.push_back(std::move(frame).value());
  return picture;
}

// Frames larger than `max_side` replaced by copies scaled to fit; the picture's size follows.
void fit_frames(RowsPicture& picture, uint32_t max_side) {
  for (RowsFrame& f : picture.frames)
    if (f.rows.width > max_side || f.rows.height > max_side) f = frame_of(scaled_to_fit(f.rows, max_side), f.delay);
  picture.width = picture.frames.front().rows.width;
  picture.height = picture.frames.front().rows.height;
}

}  // namespace

int run_picture_decoder(PictureKind kind, uint32_t max_side, int in_fd, int out_fd) {
  limit_self();
  // One heap: every thread's own arena would reserve address space the limit is meant for.
  ::mallopt(M_ARENA_MAX, 1);
  std::string bytes;
  if (!read_all(in_fd, bytes)) return 2;
  Result<RowsPicture> picture = decode(kind, bytes);
  std::string().swap(bytes);
  if (!picture) return write_all(out_fd, encode_picture_reply(make_error(picture.error()))) ? 0 : 3;
  if (max_side > 0) fit_frames(*picture, max_side);
  if (!write_all(out_fd, picture_reply_head(picture->width, picture->height, uint32_t(picture->frames.size()))))
    return 3;
  for (const RowsFrame& f : picture->frames)
    if (!write_all(out_fd, picture_frame_head(f.rows.width, f.rows.height, f.delay)) || !write_rows(out_fd, f.rows))
      return 3;
  return 0;
}

}  // namespace tarn
