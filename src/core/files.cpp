#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tarn {
namespace {

FileInfo info_from_stat(const struct stat& st) {
  FileInfo info;
  info.exists = true;
  info.is_regular = S_ISREG(st.st_mode);
  info.is_directory = S_ISDIR(st.st_mode);
  info.size = static_cast<uint64_t>(st.st_size);
  if (st.st_mtim.tv_nsec >= 0 && st.st_mtim.tv_nsec < 1000000000)
    info.modified = FileTime{static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
  return info;
}

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string system_error_text(int err) {
  return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

Result<FileInfo> file_info(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return make_error(system_error_text(errno));
  return info_from_stat(st);
}

Result<FileInfo> link_info(const std::filesystem::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return make_error(system_error_text(errno));
  return info_from_stat(st);
}

namespace {

// Opens a regular file for reading, refusing anything else before opening it: opening a device
// can have effects of its own (a tape rewinds, a serial line drops its modem lines).
Result<Fd> open_regular_file(const std::filesystem::path& path, struct stat& st) {
  if (::stat(path.c_str(), &st) != 0) return make_error(system_error_text(errno));
  if (S_ISDIR(st.st_mode)) return make_error(system_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return make_error("not a regular file");
  // O_NONBLOCK: if the entry was swapped for a FIFO meanwhile, opening must not wait for a
  // writer; the fstat below refuses it.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (f.fd < 0) return make_error(system_error_text(errno));
  if (::fstat(f.fd, &st) != 0) return make_error(system_error_text(errno));
  if (S_ISDIR(st.st_mode)) return make_error(system_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return make_error("not a regular file");
  int flags = ::fcntl(f.fd, F_GETFL);
  if (flags >= 0) ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);
  return f;
}

}  // namespace

Result<std::string> read_regular_file_prefix(const std::filesystem::path& path, size_t max_bytes) {
  struct stat st;
  auto f = open_regular_file(path, st);
  if (!f) return make_error(f.error());
  std::string out(max_bytes, '\0');
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(f->fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error(system_error_text(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return out;
}

Result<std::string> read_regular_file(const std::filesystem::path& path, uint64_t limit, uint64_t* too_large_size) {
  struct stat st;
  auto opened = open_regular_file(path, st);
  if (!opened) return make_error(opened.error());
  Fd f = std::move(opened).value();
  if (static_cast<uint64_t>(st.st_size) > limit) {
    if (too_large_size) *too_large_size = static_cast<uint64_t>(st.st_size);
    return make_error("file too large");
  }
  // One byte past the size, so the read that finds the end needs no larger buffer (growing
  // would double the capacity the text keeps for as long as it is open).
  std::string out;
  out.resize(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), limit) + 1));
  size_t got = 0;
  // The file may grow while we read: stop at limit + 1 byte whatever the size said.
  while (true) {
    if (got == out.size()) {
      if (out.size() > limit) break;
      out.resize(std::min<uint64_t>(limit + 1, out.size() + 65536));
    }
    ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error(system_error_text(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  if (got > limit) {
    if (too_large_size) *too_large_size = got;
    return make_error("file too large");
  }
  return out;
}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), size(other.size) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = std::exchange(other.fd, -1);
    size = other.size;
  }
  return *this;
}

OpenedFile::~OpenedFile() {
  if (fd >= 0) ::close(fd);
}

Result<OpenedFile> open_regular_file_within(const std::filesystem::path& path, uint64_t limit) {
  struct stat st;
  auto opened = open_regular_file(path, st);
  if (!opened) return make_error(opened.error());
  if (static_cast<uint64_t>(st.st_size) > limit) return make_error("file too large");
  OpenedFile file;
  file.fd = std::exchange(opened->fd, -1);
  file.size = static_cast<uint64_t>(st.st_size);
  return file;
}

Status create_file_exclusive(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return make_error(system_error_text(errno));
  ::close(fd);
  return Ok{};
}

Status rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef SYS_renameat2
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u /* RENAME_NOREPLACE */) == 0)
    return Ok{};
  if (errno != ENOSYS && errno != EINVAL) return make_error(system_error_text(errno));
#endif
  // File systems without renameat2's flag: link + unlink never replaces either.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) != 0) {
      int err = errno;
      ::unlink(to.c_str());
      return make_error(system_error_text(err));
    }
    return Ok{};
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return make_error(system_error_text(errno));
  // Directories, or no hard links here: check, then rename. The window between the two is the
  // best such a file system allows.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return make_error(system_error_text(EEXIST));
  if (::rename(from.c_str(), to.c_str()) != 0) return make_error(system_error_text(errno));
  return Ok{};
}

std::filesystem::path canonical_or_same(const std::filesystem::path& path) {
  std::error_code ec;
  auto c = std::filesystem::canonical(path, ec);
  return ec ? path : c;
}

}  // namespace tarn
