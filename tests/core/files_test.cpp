// Reading and saving files against a real file system: FIFOs, devices, limits, modes,
// read-only folders and symbolic links.
#include "core/files.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tarn {
namespace {

using test::TempDir;
using test::read_file;
using test::write_bytes;

// Drives the file helpers against scratch folders on a real file system, so modes, links and error
// texts come from the kernel. A typical case lays out files, calls a helper, then checks both the
// returned result and what is on disk, since a refused operation must also leave the old state
// alone. Several save tests list the folder afterwards to show that no temporary stayed behind.
// The permission test needs a process without root's rights, so it does its save in a forked child
// and reports back through the exit status.
mode_t mode_of(const std::filesystem::path& p) {
  struct stat st;
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Sorted because directory iteration has no fixed order, which lets callers compare whole lists.
// Hidden names are listed too, so a leftover dot file would show up.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process that cannot override file permissions (as root it drops to
// the unprivileged "nobody" user first); the child's exit status is the result.
int run_unprivileged(const std::function<int()>& body) {
  // A child is used because giving up root cannot be undone, and the test process needs its rights
  // afterwards.
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0) {
      // The groups go before the user: after setuid the process may no longer change them. Status
      // 100 marks a failed drop.
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    }
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // 200 stands for a child that did not exit normally. An exit status keeps 8 bits, so a body
  // should return small numbers other than 100 and 200.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(ReadRegularFileTest, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "fifo", dir / "link-to-fifo");
  struct Case {
    std::filesystem::path path;
    std::string error;
  };
  for (const Case& c : {Case{dir / "fifo", "not a regular file"},  // must not wait for a writer
                        Case{dir / "link-to-fifo", "not a regular file"},
                        Case{"/dev/zero", "not a regular file"},
                        Case{"/dev/null", "not a regular file"},
                        Case{dir / "folder", "Is a directory (os error 21)"},
                        Case{dir / "missing", "No such file or directory (os error 2)"}}) {
    // The error shows that the file's type, not the 1024 limit, causes the refusal; /dev/zero
    // would otherwise supply bytes without end. The link is judged by the FIFO it points to.
    auto r = read_regular_file(c.path, 1024);
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
  }
}

TEST(ReadRegularFileTest, LimitIsInclusive) {
  TempDir dir;
  struct Case {
    size_t size;
    uint64_t limit;
    bool ok;
  };
  for (const Case& c : {Case{0, 0, true}, Case{0, 10, true}, Case{10, 10, true}, Case{11, 10, false},
                        Case{1, 0, false}, Case{200000, 200000, true}, Case{200001, 200000, false}}) {
    std::string bytes(c.size, 'x');
    // Multiplying by 7 runs through all 256 byte values before repeating, NUL and high bytes
    // included, so text handling or a small shift in the data would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    write_bytes(dir / "f", bytes);
    uint64_t seen = 0;
    auto r = read_regular_file(dir / "f", c.limit, &seen);
    ASSERT_EQ(r.ok(), c.ok) << c.size << " / " << c.limit;
    if (c.ok) {
      EXPECT_EQ(*r, bytes);
    } else {
      EXPECT_EQ(r.error(), "file too large");
      // A refusal for size still reports how large the file is: 11 for the case with limit 10.
      EXPECT_EQ(seen, c.size);
    }
  }
}

TEST(ReadRegularFileTest, FollowsALinkToARegularFile) {
  TempDir dir;
  write_bytes(dir / "target", "linked\0bytes");
  // The relative target is resolved from the link's own folder, not from the working directory.
  std::filesystem::create_symlink("target", dir / "link");
  auto r = read_regular_file(dir / "link", 100);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, read_file(dir / "target"));
}

TEST(SaveFileAtomicTest, WritesTheBytesAndLeavesNoTemporaryFile) {
  TempDir dir;
  // The explicit length carries the string past its inner NUL. The text has 23 characters, and 24
  // takes in the literal's terminator as well, so two NULs are saved.
  const std::string bytes = std::string("line one\r\nnul \0 inside\n", 24) + std::string(300000, 'z');
  ASSERT_TRUE(save_file_atomic(dir / "new.txt", bytes).ok());
  EXPECT_EQ(read_file(dir / "new.txt"), bytes);
  // Going from 300024 bytes to 5 and then to none shows that no tail of the longer content
  // survives.
  ASSERT_TRUE(save_file_atomic(dir / "new.txt", "short").ok());
  EXPECT_EQ(read_file(dir / "new.txt"), "short");
  ASSERT_TRUE(save_file_atomic(dir / "new.txt", "").ok());
  EXPECT_EQ(read_file(dir / "new.txt"), "");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"new.txt"});
}

TEST(SaveFileAtomicTest, KeepsTheTargetsMode) {
  TempDir dir;
  // A narrow umask must not narrow an existing file's mode.
  mode_t old_umask = ::umask(077);
  for (mode_t mode : {mode_t(0640), mode_t(0755), mode_t(0600), mode_t(0444)}) {
    // Only root may replace a read-only file (save_faults_test.cpp refuses it to others).
    if (mode == 0444 && ::geteuid() != 0) continue;
    write_bytes(dir / "f", "old");
    ASSERT_EQ(::chmod((dir / "f").c_str(), mode), 0);
    ASSERT_TRUE(save_file_atomic(dir / "f", "new").ok()) << std::oct << mode;
    // Under umask 077 a newly created file loses its group and other bits, so 0640 would come out
    // as 0600 unless the old mode were carried over explicitly.
    EXPECT_EQ(mode_of(dir / "f"), mode) << std::oct << mode;
    EXPECT_EQ(read_file(dir / "f"), "new");
  }
  ::umask(022);
  ASSERT_TRUE(save_file_atomic(dir / "fresh", "x").ok());
  // With no earlier file to copy from, the umask decides: 0666 without the bits of 022 is 0644.
  EXPECT_EQ(mode_of(dir / "fresh"), mode_t(0644));
  ::umask(old_umask);
}

TEST(SaveFileAtomicTest, LongFileNameStillSaves) {
  TempDir dir;
  // Linux file systems commonly allow 255 bytes in a name, so a temporary name made by adding more
  // than five to this one would be refused.
  std::string name(250, 'n');
  ASSERT_TRUE(save_file_atomic(dir / name, "long").ok());
  EXPECT_EQ(read_file(dir / name), "long");
  EXPECT_EQ(names_in(dir.path()).size(), 1u);
}

TEST(SaveFileAtomicTest, FailureInReadOnlyFolderLeavesTheOldFile) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  std::filesystem::path ro = dir / "ro";
  std::filesystem::create_directory(ro);
  const std::string old_bytes = "old content\n\x01\x02 kept byte for byte";
  write_bytes(ro / "file.txt", old_bytes);
  // The file itself is writable by the saving user; only the folder refuses.
  ::chmod((ro / "file.txt").c_str(), 0666);
  ::chmod(ro.c_str(), 0555);
  // The outer folder was opened to 0755 so that the unprivileged child can reach this one. The
  // child answers by number because a failed expectation there would not reach the parent: 1 means
  // the save went through, 2 the wrong error, 0 the expected refusal.
  int status = run_unprivileged([&] {
    auto r = save_file_atomic(ro / "file.txt", "new content");
    if (r.ok()) return 1;
    return r.error() == "Permission denied (os error 13)" ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(ro / "file.txt"), old_bytes);
  EXPECT_EQ(names_in(ro), std::vector<std::string>{"file.txt"});
}

TEST(SaveFileAtomicTest, SavingThroughALinkUpdatesTheTargetAndKeepsTheLink) {
  TempDir dir;
  std::filesystem::create_directories(dir / "real");
  std::filesystem::create_directories(dir / "work");
  write_bytes(dir / "real" / "config.txt", "old");
  ::chmod((dir / "real" / "config.txt").c_str(), 0640);
  // A relative link in another folder, and a link to that link.
  std::filesystem::create_symlink("../real/config.txt", dir / "work" / "config.txt");
  // This one takes two hops: again.txt to config.txt, then to ../real/config.txt, which is
  // resolved from the work folder.
  std::filesystem::create_symlink("config.txt", dir / "work" / "again.txt");

  for (const char* via : {"config.txt", "again.txt"}) {
    // The bytes differ on each pass, so the second cannot succeed on what the first one wrote.
    std::string bytes = std::string("saved via ") + via;
    ASSERT_TRUE(save_file_atomic(dir / "work" / via, bytes).ok()) << via;
    EXPECT_EQ(read_file(dir / "real" / "config.txt"), bytes);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "work" / "config.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "work" / "again.txt"));
    // The link's text must stay relative as written, not be replaced by the resolved path.
    EXPECT_EQ(std::filesystem::read_symlink(dir / "work" / "config.txt"), "../real/config.txt");
    EXPECT_EQ(mode_of(dir / "real" / "config.txt"), mode_t(0640));
  }
  // Both folders are listed, as a temporary could be left beside the link or beside its target.
  EXPECT_EQ(names_in(dir / "real"), std::vector<std::string>{"config.txt"});
  EXPECT_EQ(names_in(dir / "work"), (std::vector<std::string>{"again.txt", "config.txt"}));
}

TEST(SaveFileAtomicTest, DanglingLinkCreatesItsTarget) {
  TempDir dir;
  std::filesystem::create_symlink(dir / "target.txt", dir / "link.txt");
  ASSERT_TRUE(save_file_atomic(dir / "link.txt", "created").ok());
  // The new file appears where the link points, and the link itself is not replaced by it.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(read_file(dir / "target.txt"), "created");
}

TEST(SaveFileAtomicTest, RefusesFoldersLoopsAndMissingFolders) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  // Each link names the other, so following either never reaches a file and the kernel gives up
  // with ELOOP.
  std::filesystem::create_symlink("loop-b", dir / "loop-a");
  std::filesystem::create_symlink("loop-a", dir / "loop-b");
  struct Case {
    std::filesystem::path path;
    std::string error;
  };
  for (const Case& c : {Case{dir / "folder", "Is a directory (os error 21)"},
                        Case{dir / "loop-a", "Too many levels of symbolic links (os error 40)"},
                        Case{dir / "missing" / "f.txt", "No such file or directory (os error 2)"}}) {
    auto r = save_file_atomic(c.path, "x");
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  // An empty folder shows that the refused save left no temporary inside it.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST(CreateFileExclusiveTest, NeverTruncates) {
  TempDir dir;
  ASSERT_TRUE(create_file_exclusive(dir / "new").ok());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "new"));
  EXPECT_EQ(std::filesystem::file_size(dir / "new"), 0u);

  write_bytes(dir / "existing", "precious");
  auto r = create_file_exclusive(dir / "existing");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "File exists (os error 17)");
  EXPECT_EQ(read_file(dir / "existing"), "precious");

  // Not even through a dangling link: the link's target is not created.
  std::filesystem::create_symlink(dir / "elsewhere", dir / "dangling");
  // The link itself already occupies the name, so creation must fail although nothing exists at
  // its target.
  EXPECT_FALSE(create_file_exclusive(dir / "dangling").ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

TEST(RenameNoReplaceTest, NeverReplaces) {
  TempDir dir;
  write_bytes(dir / "a", "A");
  write_bytes(dir / "b", "B");
  // A plain rename would silently replace b, so both files are read back to show that neither
  // changed.
  auto r = rename_no_replace(dir / "a", dir / "b");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "File exists (os error 17)");
  EXPECT_EQ(read_file(dir / "a"), "A");
  EXPECT_EQ(read_file(dir / "b"), "B");

  ASSERT_TRUE(rename_no_replace(dir / "a", dir / "c").ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  EXPECT_EQ(read_file(dir / "c"), "A");

  std::filesystem::create_directories(dir / "d1" / "inner");
  std::filesystem::create_directory(dir / "d2");
  // The empty d2 matters: a plain rename may replace an empty folder with another folder, while a
  // non-empty one would be refused anyway.
  EXPECT_FALSE(rename_no_replace(dir / "d1", dir / "d2").ok());
  ASSERT_TRUE(rename_no_replace(dir / "d1", dir / "d3").ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "d3" / "inner"));

  EXPECT_EQ(rename_no_replace(dir / "missing", dir / "x").error(), "No such file or directory (os error 2)");
}

TEST(FileInfoTest, FollowsLinksWhereLinkInfoDoesNot) {
  TempDir dir;
  write_bytes(dir / "target", "12345");
  std::filesystem::create_symlink("target", dir / "link");
  std::filesystem::create_symlink("missing", dir / "dangling");
  std::filesystem::create_directory(dir / "folder");

  auto followed = file_info(dir / "link");
  ASSERT_TRUE(followed.ok());
  EXPECT_TRUE(followed->exists);
  EXPECT_TRUE(followed->is_regular);
  // Five bytes is the target's content, so the link was followed.
  EXPECT_EQ(followed->size, 5u);
  EXPECT_TRUE(followed->modified.has_value());

  auto itself = link_info(dir / "link");
  ASSERT_TRUE(itself.ok());
  EXPECT_TRUE(itself->exists);
  EXPECT_FALSE(itself->is_regular);
  EXPECT_FALSE(itself->is_directory);
  // A symbolic link's own size is the length of the path it stores, here 6 for "target", which
  // differs from the 5 bytes behind it.
  EXPECT_EQ(itself->size, std::string("target").size());

  // Following a dangling link fails, yet the link itself can still be described.
  EXPECT_FALSE(file_info(dir / "dangling").ok());
  EXPECT_TRUE(link_info(dir / "dangling").ok());
  EXPECT_TRUE(file_info(dir / "folder")->is_directory);
  EXPECT_EQ(file_info(dir / "missing").error(), "No such file or directory (os error 2)");
}

TEST(FileInfoTest, ModifiedTimeHasNanoseconds) {
  TempDir dir;
  write_bytes(dir / "f", "x");
  // The first entry is the access time, left alone by UTIME_OMIT; the second sets the modification
  // time.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f").c_str(), times, 0), 0);
  auto info = file_info(dir / "f");
  ASSERT_TRUE(info.ok());
  ASSERT_TRUE(info->modified.has_value());
  // The last digits catch rounding: microsecond precision would give 123456000 in place of
  // 123456789.
  EXPECT_EQ(*info->modified, (FileTime{1700000000, 123456789}));
}

TEST(FilesTest, SystemErrorTextAndCanonical) {
  EXPECT_EQ(system_error_text(2), "No such file or directory (os error 2)");
  EXPECT_EQ(system_error_text(13), "Permission denied (os error 13)");
  TempDir dir;
  std::filesystem::create_directory(dir / "a");
  EXPECT_EQ(canonical_or_same(dir / "a" / ".." / "a" / "."), std::filesystem::canonical(dir / "a"));
  // A path that cannot be resolved comes back as given, with its ".." not folded away.
  EXPECT_EQ(canonical_or_same(dir / "missing" / ".."), dir / "missing" / "..");
}

}  // namespace
}  // namespace tarn
