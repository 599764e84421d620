// Saves onto a full or read-only disk: every step that can fail (making the temporary, writing,
// fsync, rename) is failed by injection, which runs everywhere, and for real on a small tmpfs
// and a read-only mount where this machine lets a test mount one. Each failure leaves the old
// file byte for byte, says why, leaves nothing beside it, and a later save that can succeed does.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "core/atomic_save.h"
#include "core/files.h"
#include "support/save_fault.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

using test::InjectedSaveFault;
using test::TempDir;
using test::read_file;
using test::write_bytes;
namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const char* way_name(SaveTemp way) { return way == SaveTemp::Unnamed ? "unnamed" : "named"; }

TEST(SaveFaultTest, EveryFailingStepLeavesTheOldFileAndNothingBeside) {
  const std::string old_bytes = "old\n\0\xff kept byte for byte" + std::string(100000, 'o');
  const std::string new_bytes(300000, 'n');
  struct Case {
    SaveStep step;
    int err;
  };
  const Case cases[] = {{SaveStep::Create, ENOSPC}, {SaveStep::Create, EDQUOT}, {SaveStep::Create, EROFS},
                        {SaveStep::Write, ENOSPC},  {SaveStep::Write, EDQUOT},  {SaveStep::Write, EIO},
                        {SaveStep::Sync, ENOSPC},   {SaveStep::Sync, EDQUOT},   {SaveStep::Sync, EIO},
                        {SaveStep::Rename, ENOSPC}, {SaveStep::Rename, EROFS},  {SaveStep::Rename, EDQUOT}};
  for (SaveTemp way : {SaveTemp::Unnamed, SaveTemp::Named}) {
    for (const Case& c : cases) {
      for (bool existing : {true, false}) {
        SCOPED_TRACE(::testing::Message() << way_name(way) << " step " << static_cast<int>(c.step) << " errno "
                                          << c.err << (existing ? " over a file" : " new file"));
        TempDir dir;
        const fs::path file = dir / "f.txt";
        if (existing) write_bytes(file, old_bytes);
        {
          InjectedSaveFault fault(c.step, c.err);
          Status s = save_file_atomic_via(file, new_bytes, way);
          ASSERT_FALSE(s.ok());
          EXPECT_EQ(s.error(), system_error_text(c.err));
        }
        if (existing) {
          EXPECT_EQ(read_file(file), old_bytes);
          EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"f.txt"});
        } else {
          EXPECT_TRUE(names_in(dir.path()).empty());
        }
        // Room again: the next save succeeds.
        ASSERT_TRUE(save_file_atomic_via(file, new_bytes, way).ok());
        EXPECT_EQ(read_file(file), new_bytes);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"f.txt"});
      }
    }
  }
}

TEST(SaveFaultTest, AnUnnamedTemporaryThatCannotBeNamedFallsBackToTheNamedWay) {
  TempDir dir;
  write_bytes(dir / "f.txt", "old");
  InjectedSaveFault fault(SaveStep::Link, ENOSPC);
  ASSERT_TRUE(save_file_atomic(dir / "f.txt", "new").ok());
  EXPECT_EQ(read_file(dir / "f.txt"), "new");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"f.txt"});
}

// Runs `body` in a child process and hands back what it said: empty when all held, "skip: …"
// when the machine cannot give what it needs, else the failures. As root the child may first
// drop to nobody (`unprivileged`), so that permissions hold for it.
std::string in_child(const std::function<std::string()>& body, bool unprivileged = false) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string said;
    if (unprivileged && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      said = "skip: cannot drop to nobody";
    else
      said = body();
    (void)!::write(fds[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child died: " + said;
  return said;
}

// A private mount namespace with a tmpfs of `size` on `dir`; false when this machine refuses.
bool mount_small_tmpfs(const fs::path& dir, const char* size) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  std::string options = std::string("size=") + size + ",mode=0777";
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// What differs from the expected outcome of one save, as text ("" when it held).
std::string check_failed_save(const fs::path& file, const std::string& old_bytes, SaveTemp way, int err,
                              const std::string& new_bytes, const std::vector<std::string>& names) {
  Status s = save_file_atomic_via(file, new_bytes, way);
  std::string out;
  if (s.ok()) return std::string(way_name(way)) + ": the save succeeded\n";
  if (s.error() != system_error_text(err)) out += std::string(way_name(way)) + ": said " + s.error() + "\n";
  if (read_file(file) != old_bytes) out += std::string(way_name(way)) + ": the old file changed\n";
  if (names_in(file.parent_path()) != names) out += std::string(way_name(way)) + ": something was left beside\n";
  return out;
}

TEST(SaveFaultTest, RealFullDiskOnASmallTmpfs) {
  TempDir dir;
  std::string said = in_child([&]() -> std::string {
    if (!mount_small_tmpfs(dir.path(), "4m")) return "skip: this machine does not let a test mount a tmpfs";
    const fs::path file = dir / "f.txt";
    const std::string old_bytes(512 * 1024, 'o');
    write_bytes(file, old_bytes);
    // Fill what is left.
    {
      int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      std::string block(64 * 1024, 'f');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      ::close(fd);
    }
    const std::string new_bytes(1024 * 1024, 'n');
    std::string out;
    for (SaveTemp way : {SaveTemp::Unnamed, SaveTemp::Named})
      out += check_failed_save(file, old_bytes, way, ENOSPC, new_bytes, {"f.txt", "filler"});
    fs::remove(dir / "filler");
    for (SaveTemp way : {SaveTemp::Unnamed, SaveTemp::Named}) {
      if (!save_file_atomic_via(file, new_bytes + way_name(way), way).ok()) out += "no save once room was made\n";
      if (read_file(file) != new_bytes + way_name(way)) out += "the later save wrote other bytes\n";
    }
    if (names_in(dir.path()) != std::vector<std::string>{"f.txt"}) out += "something was left at the end\n";
    ::umount2(dir.path().c_str(), MNT_DETACH);
    return out;
  });
  if (said.rfind("skip:", 0) == 0) GTEST_SKIP() << said << "; the injected faults above cover it";
  EXPECT_EQ(said, "");
}

TEST(SaveFaultTest, RealReadOnlyMountRefusesEvenRoot) {
  TempDir dir;
  std::string said = in_child([&]() -> std::string {
    if (!mount_small_tmpfs(dir.path(), "4m")) return "skip: this machine does not let a test mount a tmpfs";
    const fs::path file = dir / "f.txt";
    const std::string old_bytes = "old bytes\n";
    write_bytes(file, old_bytes);
    if (::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return "skip: this machine does not let a test remount read-only";
    std::string out;
    for (SaveTemp way : {SaveTemp::Unnamed, SaveTemp::Named})
      out += check_failed_save(file, old_bytes, way, EROFS, "new bytes\n", {"f.txt"});
    // A new file in the read-only folder is refused too, and not made.
    if (save_file_atomic(dir / "new.txt", "x").ok() || fs::exists(dir / "new.txt")) out += "a new file was made\n";
    ::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT, nullptr);
    if (!save_file_atomic(file, "new bytes\n").ok() || read_file(file) != "new bytes\n")
      out += "no save once the mount was writable\n";
    ::umount2(dir.path().c_str(), MNT_DETACH);
    return out;
  });
  if (said.rfind("skip:", 0) == 0) GTEST_SKIP() << said << "; the injected faults above cover it";
  EXPECT_EQ(said, "");
}

// Replacing by rename would succeed in a writable folder; the file's own permission must
// refuse it as a plain write would (checked as an ordinary user, which root drops to).
TEST(SaveFaultTest, ReadOnlyFileInAWritableFolderIsRefused) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  const fs::path file = dir / "f.txt";
  const std::string old_bytes = "old bytes\n";
  write_bytes(file, old_bytes);
  ::chown(file.c_str(), 65534, 65534);
  ::chmod(file.c_str(), 0444);
  std::string said = in_child(
      [&]() -> std::string {
        std::string out;
        for (SaveTemp way : {SaveTemp::Unnamed, SaveTemp::Named})
          out += check_failed_save(file, old_bytes, way, EACCES, "new bytes\n", {"f.txt"});
        // Made writable by its owner, it saves and keeps its mode.
        ::chmod(file.c_str(), 0644);
        if (!save_file_atomic(file, "new bytes\n").ok() || read_file(file) != "new bytes\n")
          out += "no save once the file was writable\n";
        struct stat st;
        if (::stat(file.c_str(), &st) != 0 || (st.st_mode & 07777) != 0644) out += "the mode changed\n";
        return out;
      },
      true);
  if (said.rfind("skip:", 0) == 0) GTEST_SKIP() << said;
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace tarn
