#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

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

Result<std::string> read_regular_file(const std::filesystem::path& path, uint64_t limit, uint64_t* too_large_size) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; we refuse it right after.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (f.fd < 0) return make_error(system_error_text(errno));
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return make_error(system_error_text(errno));
  if (S_ISDIR(st.st_mode)) return make_error(system_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return make_error("not a regular file");
  int flags = ::fcntl(f.fd, F_GETFL);
  if (flags >= 0) ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);
  if (static_cast<uint64_t>(st.st_size) > limit) {
    if (too_large_size) *too_large_size = static_cast<uint64_t>(st.st_size);
    return make_error("file too large");
  }
  std::string out;
  out.resize(static_cast<size_t>(st.st_size));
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

Status save_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  // Keep an existing file's permission bits; a new file gets 0666 before the umask.
  mode_t mode = 0666;
  bool keep_mode = false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return make_error(system_error_text(EISDIR));
    mode = st.st_mode & 07777;
    keep_mode = true;
  }
  std::random_device rd;
  std::filesystem::path tmp;
  Fd f;
  for (int attempt = 0; attempt < 16 && f.fd < 0; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tarn-%08x.tmp", rd());
    tmp = dir / (std::string(".") + path.filename().string() + suffix);
    f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (f.fd < 0 && errno != EEXIST) return make_error(system_error_text(errno));
  }
  if (f.fd < 0) return make_error(system_error_text(EEXIST));
  auto fail = [&](int err) -> Status {
    ::close(f.fd);
    f.fd = -1;
    ::unlink(tmp.c_str());
    return make_error(system_error_text(err));
  };
  if (keep_mode && ::fchmod(f.fd, mode) != 0) { /* best effort: umask may have narrowed it */ }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(f.fd) != 0) return fail(errno);
  if (::close(f.fd) != 0) {
    f.fd = -1;
    int err = errno;
    ::unlink(tmp.c_str());
    return make_error(system_error_text(err));
  }
  f.fd = -1;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return make_error(system_error_text(err));
  }
  // Make the rename itself durable.
  Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);
  return Ok{};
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
  // Fallback for file systems without renameat2: link + unlink never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return make_error(system_error_text(errno));
  ::unlink(from.c_str());
  return Ok{};
}

std::filesystem::path canonical_or_same(const std::filesystem::path& path) {
  std::error_code ec;
  auto c = std::filesystem::canonical(path, ec);
  return ec ? path : c;
}

}  // namespace tarn
