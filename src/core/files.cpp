#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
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

namespace {

// The file a save must replace: symbolic links in the last component are followed (relative
// targets against the link's folder), so saving through a link updates the linked file and
// keeps the link. A dangling link yields the missing target, which the save then creates.
Result<std::filesystem::path> save_target(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n < 0) return make_error(system_error_text(errno));
    if (static_cast<size_t>(n) >= target.size()) return make_error(system_error_text(ENAMETOOLONG));
    target.resize(static_cast<size_t>(n));
    std::filesystem::path next(target);
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return make_error(system_error_text(ELOOP));
}

uint32_t temp_suffix() {
  static std::atomic<uint32_t> counter{0};
  uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  uint64_t x = t ^ (static_cast<uint64_t>(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 32;
  return static_cast<uint32_t>(x);
}

}  // namespace

Status save_file_atomic(const std::filesystem::path& requested, std::string_view bytes) {
  auto resolved = save_target(requested);
  if (!resolved) return make_error(resolved.error());
  const std::filesystem::path& path = *resolved;
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  // Keep an existing file's permission bits (and owner where we may); a new file gets 0666
  // before the umask.
  mode_t mode = 0666;
  bool existing = false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return make_error(system_error_text(EISDIR));
    if (!S_ISREG(st.st_mode)) return make_error("not a regular file");
    mode = st.st_mode & 07777;
    existing = true;
  }
  // The temporary name must stay within NAME_MAX even for a long file name.
  std::string stem = path.filename().native().substr(0, 200);
  std::filesystem::path tmp;
  Fd f;
  for (int attempt = 0; attempt < 16 && f.fd < 0; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tarn-%08x.tmp", temp_suffix());
    tmp = dir / ("." + stem + suffix);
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
  if (existing) {
    // Best effort: only the owner's group or root can hand the file back; chown before chmod
    // because chown clears set-id bits.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      if (::fchown(f.fd, st.st_uid, st.st_gid) != 0) (void)::fchown(f.fd, static_cast<uid_t>(-1), st.st_gid);
    }
    // The umask may have narrowed the creation mode. Some file systems (FAT, some network
    // mounts) refuse chmod altogether; the save must not fail for that.
    (void)::fchmod(f.fd, mode);
  }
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
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return make_error(system_error_text(err));
  }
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
