// Saves killed part-way and the temporary files they leave: a kill during the write must leave
// nothing behind, and what an older or fallback save left is cleared at the next save of that
// file while a save that is still running keeps its own.
#include "core/atomic_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "core/files.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

using test::TempDir;
using test::read_file;
using test::write_bytes;

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Saves in a child whose file size limit stops the write part-way: the kernel kills it with
// SIGXFSZ in the middle of writing the temporary file, as a kill at a random moment would.
int killed_save(const std::filesystem::path& path, SaveTemp kind) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    struct rlimit lim {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    (void)save_file_atomic_via(path, std::string(1 << 20, 'n'), kind);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST(AtomicSaveTest, KilledSaveLeavesNothingBeside) {
  TempDir dir;
  int probe = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files; the named fallback is tested below";
  ::close(probe);
  write_bytes(dir / "f.txt", "old");
  ASSERT_EQ(killed_save(dir / "f.txt", SaveTemp::Unnamed), SIGXFSZ);
  EXPECT_EQ(read_file(dir / "f.txt"), "old");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"f.txt"});
}

TEST(AtomicSaveTest, TemporaryLeftByAKilledFallbackSaveGoesAtTheNextSave) {
  for (SaveTemp next : {SaveTemp::Unnamed, SaveTemp::Named}) {
    TempDir dir;
    write_bytes(dir / "f.txt", "old");
    ASSERT_EQ(killed_save(dir / "f.txt", SaveTemp::Named), SIGXFSZ);
    EXPECT_EQ(read_file(dir / "f.txt"), "old");
    EXPECT_EQ(names_in(dir.path()).size(), 2u) << "the fallback names its temporary";
    ASSERT_TRUE(save_file_atomic_via(dir / "f.txt", "new", next).ok());
    EXPECT_EQ(read_file(dir / "f.txt"), "new");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"f.txt"});
  }
}

TEST(AtomicSaveTest, OnlyStaleTemporariesOfThisFileAreRemoved) {
  TempDir dir;
  write_bytes(dir / "f.txt", "old");
  const std::vector<std::string> kept = {
      ".f.txt.tarn-89abcdef.tmp",  // a save that is still writing (its lock is held below)
      ".g.txt.tarn-0123abcd.tmp",  // another file's
      ".f.txt.tarn-xyz.tmp",       // not our pattern
      ".f.txt.tarn-0123abcd.tmp.bak",
      "f.txt.tarn-0123abcd.tmp",
      ".f.txt.swp",
  };
  for (const auto& name : kept) write_bytes(dir / name, "someone's");
  write_bytes(dir / ".f.txt.tarn-0123abcd.tmp", "stale");
  write_bytes(dir / ".f.txt.tarn-deadbeef.tmp", "stale from an older build");
  // A writer still running holds a lock on its temporary; another open file description
  // conflicts with it even inside this process.
  int held = ::open((dir / ".f.txt.tarn-89abcdef.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  ASSERT_TRUE(save_file_atomic(dir / "f.txt", "new").ok());
  std::vector<std::string> expected = kept;
  expected.push_back("f.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir.path()), expected);
  ::close(held);
}

TEST(AtomicSaveTest, BothWaysKeepModeAndLinks) {
  TempDir dir;
  mode_t old_umask = ::umask(077);
  for (SaveTemp kind : {SaveTemp::Unnamed, SaveTemp::Named}) {
    write_bytes(dir / "real.txt", "old");
    ::chmod((dir / "real.txt").c_str(), 0640);
    std::filesystem::remove(dir / "link.txt");
    std::filesystem::create_symlink("real.txt", dir / "link.txt");
    ASSERT_TRUE(save_file_atomic_via(dir / "link.txt", "new", kind).ok());
    EXPECT_EQ(read_file(dir / "real.txt"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    struct stat st;
    ASSERT_EQ(::stat((dir / "real.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    ASSERT_TRUE(save_file_atomic_via(dir / "fresh.txt", "x", kind).ok());
    ASSERT_EQ(::stat((dir / "fresh.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600)) << "a new file follows the umask";
    std::filesystem::remove(dir / "fresh.txt");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"link.txt", "real.txt"}));
  }
  ::umask(old_umask);
}

}  // namespace
}  // namespace tarn
