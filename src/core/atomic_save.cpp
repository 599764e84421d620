// Atomic saves and the temporary files they use. Sections: the target and temporary names;
// removing stale temporaries; writing the bytes; the unnamed way (O_TMPFILE); the named way.
#include "core/atomic_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"

namespace tarn {
namespace {

std::atomic<SaveFault> save_fault{nullptr};

// The errno value a test wants this step to fail with; 0 lets it run.
int fault_at(SaveStep step, SaveTemp way) {
  SaveFault f = save_fault.load(std::memory_order_relaxed);
  return f ? f(step, way) : 0;
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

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

// The temporary's name: ".{name}.tarn-{8 hex digits}.tmp", the name cut so that the whole
// stays within NAME_MAX.
std::string temp_prefix(const std::filesystem::path& target) {
  return "." + target.filename().native().substr(0, 200) + ".tarn-";
}

std::filesystem::path temp_name(const std::filesystem::path& dir, const std::string& prefix) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x.tmp", temp_suffix());
  return dir / (prefix + suffix);
}

bool is_our_temp_name(const std::string& name, const std::string& prefix) {
  const size_t hex = 8;
  if (name.size() != prefix.size() + hex + 4) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(prefix.size() + hex, 4, ".tmp") != 0) return false;
  for (size_t i = prefix.size(); i < prefix.size() + hex; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What the save needs to know of the file it replaces.
struct Target {
  std::filesystem::path path;
  std::filesystem::path dir;
  bool existing = false;
  struct stat st {};
  SaveTemp way = SaveTemp::Unnamed;  // the way the temporary in hand was made
};

// Writes every byte, hands back the original's owner and mode, and makes it durable. The mode
// is set after the bytes so that a temporary left by a crash stays readable by its owner (the
// stale check must open it).
Status write_contents(int fd, std::string_view bytes, const Target& t) {
  const int write_fault = fault_at(SaveStep::Write, t.way);
  const size_t end = write_fault ? bytes.size() / 2 : bytes.size();
  size_t done = 0;
  while (done < end) {
    ssize_t n = ::write(fd, bytes.data() + done, end - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error(system_error_text(errno));
    }
    done += static_cast<size_t>(n);
  }
  if (write_fault) return make_error(system_error_text(write_fault));
  if (t.existing) {
    // Best effort: only the owner's group or root can hand the file back; chown before chmod
    // because chown clears set-id bits.
    if (t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid()) {
      if (::fchown(fd, t.st.st_uid, t.st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), t.st.st_gid);
    }
    // The umask may have narrowed the creation mode. Some file systems (FAT, some network
    // mounts) refuse chmod altogether; the save must not fail for that.
    (void)::fchmod(fd, t.st.st_mode & 07777);
  }
  if (int e = fault_at(SaveStep::Sync, t.way)) return make_error(system_error_text(e));
  if (::fsync(fd) != 0) return make_error(system_error_text(errno));
  return Ok{};
}

// A new file gets 0666 before the umask; a replacement starts private and gets the original's
// mode once written.
mode_t creation_mode(const Target& t) { return t.existing ? 0600 : 0666; }

// Renames the written temporary over the target and makes the rename durable.
Status put_in_place(const std::filesystem::path& tmp, const Target& t) {
  int err = fault_at(SaveStep::Rename, t.way);
  if (err != 0 || ::rename(tmp.c_str(), t.path.c_str()) != 0) {
    if (err == 0) err = errno;
    ::unlink(tmp.c_str());
    return make_error(system_error_text(err));
  }
  Fd d{::open(t.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);
  return Ok{};
}

// Gives a name in the folder to an unnamed file. Without the capability that AT_EMPTY_PATH
// needs, the file's /proc entry links it as well.
bool link_unnamed(int fd, const std::filesystem::path& name, int* err) {
  if ((*err = fault_at(SaveStep::Link, SaveTemp::Unnamed)) != 0) return false;
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) {
    *err = errno;
    return false;
  }
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  *err = errno;
  return false;
}

// The unnamed way: nothing has a name until the bytes are durable, and the name it then gets
// lives only until the rename. None when the file system has no unnamed files (or cannot link
// one in): the caller falls back to the named way.
std::optional<Status> save_unnamed(Target t, std::string_view bytes) {
#ifdef O_TMPFILE
  t.way = SaveTemp::Unnamed;
  if (fault_at(SaveStep::Create, t.way) != 0) return std::nullopt;
  Fd f{::open(t.dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, creation_mode(t))};
  if (f.fd < 0) return std::nullopt;
  if (Status s = write_contents(f.fd, bytes, t); !s) return s;
  // Locked before it has a name, so that another save's stale check never takes it.
  if (::flock(f.fd, LOCK_EX) != 0) return std::nullopt;
  const std::string prefix = temp_prefix(t.path);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::filesystem::path tmp = temp_name(t.dir, prefix);
    int err = 0;
    if (link_unnamed(f.fd, tmp, &err)) return put_in_place(tmp, t);
    if (err != EEXIST) return std::nullopt;
  }
  return make_error(system_error_text(EEXIST));
#else
  (void)t;
  (void)bytes;
  return std::nullopt;
#endif
}

// The named way: a temporary made with O_EXCL and locked for as long as this save runs.
Status save_named(Target t, std::string_view bytes) {
  t.way = SaveTemp::Named;
  if (int e = fault_at(SaveStep::Create, t.way)) return make_error(system_error_text(e));
  const std::string prefix = temp_prefix(t.path);
  std::filesystem::path tmp;
  Fd f;
  for (int attempt = 0; attempt < 16 && f.fd < 0; ++attempt) {
    tmp = temp_name(t.dir, prefix);
    f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creation_mode(t));
    if (f.fd < 0) {
      if (errno != EEXIST) return make_error(system_error_text(errno));
      continue;
    }
    // Another save's stale check may have taken the file between its creation and the lock;
    // then it is gone and this attempt starts again under a new name.
    struct stat mine, named;
    if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(f.fd, &mine) != 0 || ::lstat(tmp.c_str(), &named) != 0 ||
        !same_file(mine, named)) {
      ::close(f.fd);
      f.fd = -1;
    }
  }
  if (f.fd < 0) return make_error(system_error_text(EEXIST));
  if (Status s = write_contents(f.fd, bytes, t); !s) {
    ::unlink(tmp.c_str());
    return s;
  }
  // The descriptor (and its lock) stays open until the rename is done.
  return put_in_place(tmp, t);
}

}  // namespace

void remove_stale_temporaries(const std::filesystem::path& target) {
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  const std::string prefix = temp_prefix(target);
  Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd < 0) return;
  int listing = ::dup(d.fd);
  if (listing < 0) return;
  DIR* it = ::fdopendir(listing);
  if (!it) {
    ::close(listing);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(it)) {
    if (is_our_temp_name(e->d_name, prefix)) names.emplace_back(e->d_name);
  }
  ::closedir(it);
  for (const std::string& name : names) {
    // A save that is still running holds the lock on its temporary; one that was killed holds
    // nothing. O_NOFOLLOW and O_NONBLOCK: a link or FIFO under our name is never followed or
    // waited on.
    Fd f{::openat(d.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) continue;
    struct stat opened, named;
    if (::fstat(f.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0) continue;
    if (::fstatat(d.fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(opened, named)) continue;
    (void)::unlinkat(d.fd, name.c_str(), 0);
  }
}

Status save_file_atomic_via(const std::filesystem::path& requested, std::string_view bytes, SaveTemp kind) {
  auto resolved = save_target(requested);
  if (!resolved) return make_error(resolved.error());
  Target t;
  t.path = *resolved;
  t.dir = t.path.parent_path();
  if (t.dir.empty()) t.dir = ".";
  if (::stat(t.path.c_str(), &t.st) == 0) {
    if (S_ISDIR(t.st.st_mode)) return make_error(system_error_text(EISDIR));
    if (!S_ISREG(t.st.st_mode)) return make_error("not a regular file");
    t.existing = true;
    // Replacing by rename asks only the folder's permission: a file made read-only is refused
    // as writing into it would be (root may still write it; a read-only mount refuses all).
    if (::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) return make_error(system_error_text(errno));
  }
  remove_stale_temporaries(t.path);
  if (kind == SaveTemp::Unnamed) {
    if (auto done = save_unnamed(t, bytes)) return *done;
  }
  return save_named(t, bytes);
}

void set_save_fault(SaveFault fault) { save_fault.store(fault, std::memory_order_relaxed); }

Status save_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
  return save_file_atomic_via(path, bytes, SaveTemp::Unnamed);
}

}  // namespace tarn
