#include "viewers/picture_decoder.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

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

bool read_all(int fd, std::string& out) {
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

bool write_all(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

Result<DecodedPicture> decode(PictureKind kind, const std::string& bytes) {
  if (kind == PictureKind::Animated) return decode_gif_frames(bytes);
  if (kind == PictureKind::Still) return decode_still_picture(bytes);
  auto image = rasterize_svg(bytes);
  if (!image) return make_error(image.error());
  DecodedPicture picture;
  picture.width = image->width;
  picture.height = image->height;
  picture.frames.push_back(DecodedFrame{std::move(image).value(), std::chrono::milliseconds(100)});
  return picture;
}

}  // namespace

int run_picture_decoder(PictureKind kind, int in_fd, int out_fd) {
  limit_self();
  std::string bytes;
  if (!read_all(in_fd, bytes)) return 2;
  Result<DecodedPicture> picture = decode(kind, bytes);
  std::string().swap(bytes);
  if (!picture) return write_all(out_fd, encode_picture_reply(picture)) ? 0 : 3;
  // Frame by frame from the decoded pixels: a copy of the whole reply would double the
  // helper's largest allocation.
  const std::vector<std::string> heads = picture_reply_heads(*picture);
  for (size_t i = 0; i < heads.size(); ++i) {
    const std::vector<uint8_t>& pixels = picture->frames[i].image.pixels;
    if (!write_all(out_fd, heads[i]) ||
        !write_all(out_fd, std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size())))
      return 3;
  }
  return 0;
}

}  // namespace tarn
