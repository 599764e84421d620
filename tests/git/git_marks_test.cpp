// Git change bars: the hunk-header parser, the refresh interval with an injected clock, which
// paths may run git, the marks of a real repository, and a repository whose configuration tries
// to change the diff (colour, external diff, text conversion, merged hunks, index refresh).
#include "git/git_marks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>

#include "support/fixtures.h"

namespace tarn {

// Readable failures (found by argument-dependent lookup, so in the mark's own namespace).
inline void PrintTo(const GitLineMark& m, std::ostream* os) {
  static const char* const kinds[] = {"Added", "Modified", "Deleted"};
  *os << kinds[static_cast<int>(m.kind)] << "(" << m.line << ", " << m.count << ")";
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::read_file;
using test::run_ok;
using test::TempDir;

GitLineMark added(uint64_t line, uint64_t count) { return {line, count, GitLineKind::Added}; }
GitLineMark modified(uint64_t line, uint64_t count) { return {line, count, GitLineKind::Modified}; }
GitLineMark deleted(uint64_t line) { return {line, 1, GitLineKind::Deleted}; }

TEST(GitMarksParse, HunkHeaders) {
  struct Case {
    const char* line;
    std::vector<GitLineMark> expected;
  };
  const Case cases[] = {
      {"@@ -0,0 +1,3 @@", {added(1, 3)}},
      {"@@ -5,2 +4,0 @@", {deleted(4)}},
      {"@@ -3 +3 @@", {modified(3, 1)}},
      {"@@ -1 +0,0 @@", {deleted(1)}},
      {"@@ -2,0 +3,2 @@ int main() {", {added(3, 2)}},
      {"@@ -2,3 +2,5 @@", {modified(2, 5)}},
      {"@@ -7,2 +7 @@", {modified(7, 1)}},
      {"@@ -1,0 +1 @@\r", {added(1, 1)}},           // a carriage return before the line feed
      {"@@   -4,0\t+9,2   @@", {added(9, 2)}},       // runs of white space
      {"@@ --1,0 ++7,2 @@", {added(7, 2)}},          // every leading sign goes
      {"@@ -1,x +2,2 @@", {modified(2, 2)}},         // an unreadable old count is not zero
      {"@@ -1, +2,2 @@", {modified(2, 2)}},
      {"@@ -1,+0 +2,2 @@", {added(2, 2)}},           // "+0" reads as zero
      {"@@ -1 +a,2 @@", {modified(1, 2)}},           // an unreadable new start is 1
      {"@@ -1,0 +5,b @@", {added(5, 1)}},            // an unreadable new count is 1
      {"@@ -1,0,9 +2,0,4 @@", {deleted(2)}},         // only up to a second comma
      {"@@ -1 +99999999999999999999 @@", {modified(1, 1)}},
      {"@@ -1 +18446744073709551615,2 @@", {modified(18446744073709551615ull, 2)}},
      {"@@ -1 +3,0 @@", {deleted(3)}},
      {"@@ -1 @@", {}},      // fewer than two words
      {"@@ @@ -1 +2", {}},   // the ranges must sit between the first two markers
      {"@@", {}},
      {"@", {}},
      {" @@ -1 +1 @@", {}},  // not at the start of the line
      {"+@@ -1 +1 @@", {}},
      {"diff --git a/x b/x", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_git_marks(c.line), c.expected) << c.line;
}

TEST(GitMarksParse, WholeOutputInOrder) {
  const std::string out =
      "diff --git a/f.txt b/f.txt\n"
      "index 1111111..2222222 100644\n"
      "--- a/f.txt\n"
      "+++ b/f.txt\n"
      "@@ -0,0 +1,2 @@\n"
      "+new\n"
      "+new\n"
      "@@ -4 +6 @@ context\n"
      "-old\n"
      "+changed\n"
      "@@ -8,2 +9,0 @@\n"
      "-gone\n"
      "-gone\n"
      "@@ -20 +19 @@";  // no final line feed
  EXPECT_EQ(parse_git_marks(out), (std::vector<GitLineMark>{added(1, 2), modified(6, 1), deleted(9), modified(19, 1)}));
  EXPECT_TRUE(parse_git_marks("").empty());
}

TEST(GitMarksRefresh, DueOnlyAfterMoreThanTheInterval) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = Clock::time_point{} + 100s;
  Document doc;
  EXPECT_TRUE(git_marks_due(doc, t0));
  doc.git_marks_refreshed = t0;
  EXPECT_FALSE(git_marks_due(doc, t0));
  EXPECT_FALSE(git_marks_due(doc, t0 + 1500ms));
  EXPECT_TRUE(git_marks_due(doc, t0 + 1500ms + 1ns));
  EXPECT_TRUE(git_marks_due(doc, t0 + 1600ms));
  EXPECT_FALSE(git_marks_due(doc, t0 - 1s));  // a clock that goes backwards never runs git
}

// Without a project folder every due refresh empties the marks; a refresh that is not due keeps
// them, which shows whether a refresh ran.
TEST(GitMarksRefresh, StampsEveryDueRefreshAndKeepsMarksOtherwise) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = Clock::time_point{} + 100s;
  Document doc;
  doc.path = "/somewhere/file.txt";
  doc.git_marks = {added(1, 1)};
  refresh_git_marks(doc, std::nullopt, t0);
  EXPECT_TRUE(doc.git_marks.empty());
  EXPECT_EQ(doc.git_marks_refreshed, std::optional<Clock::time_point>(t0));

  doc.git_marks = {added(1, 1)};
  refresh_git_marks(doc, std::nullopt, t0 + 1500ms);
  EXPECT_EQ(doc.git_marks.size(), 1u) << "exactly 1.5 s later is not due";
  EXPECT_EQ(doc.git_marks_refreshed, std::optional<Clock::time_point>(t0));

  refresh_git_marks(doc, std::nullopt, t0 + 1600ms);
  EXPECT_TRUE(doc.git_marks.empty());
  EXPECT_EQ(doc.git_marks_refreshed, std::optional<Clock::time_point>(t0 + 1600ms));
}

TEST(GitMarksRefresh, PathsBelowTheRoot) {
  struct Case {
    const char* path;
    const char* root;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"/r/a.txt", "/r", fs::path("a.txt")},
      {"/r/sub/a.txt", "/r/", fs::path("sub/a.txt")},
      {"/r//sub/./a.txt", "/r/.", fs::path("sub/a.txt")},
      {"/r/a/../b.txt", "/r", fs::path("b.txt")},
      {"/r/-n", "/r", fs::path("-n")},
      {"/r", "/r", std::nullopt},             // the folder itself
      {"/r/", "/r", std::nullopt},
      {"/r/sub/..", "/r", std::nullopt},      // names the folder again
      {"/r/sub/../", "/r", std::nullopt},
      {"/r/a/b/..", "/r", std::nullopt},      // names a folder
      {"/r/../x.txt", "/r", std::nullopt},    // climbs out
      {"/rx/a.txt", "/r", std::nullopt},      // a sibling with a longer name
      {"/other/a.txt", "/r", std::nullopt},
      {"a.txt", "/r", std::nullopt},
      {"/r/a.txt", "", std::nullopt},
      {"proj/a.txt", "proj", fs::path("a.txt")},
  };
  for (const Case& c : cases) EXPECT_EQ(path_below_root(c.path, c.root), c.expected) << c.path << " under " << c.root;
}

TEST(GitMarksRefresh, TheIndexEntryArguments) {
  EXPECT_EQ(git_marks_blob_args("sub/a b.txt"), (std::vector<std::string>{"cat-file", "blob", ":0:./sub/a b.txt"}));
  // A name that is not UTF-8 reaches git as its own bytes.
  EXPECT_EQ(git_marks_blob_args(fs::path("caf\xE9.txt")).back(), ":0:./caf\xE9.txt");
}

// A committed file of ten lines, and a helper that refreshes its document.
struct Repo {
  TempDir dir;
  fs::path file;
  Repo() {
    test::init_git_repo(dir.path());
    file = dir.write("src/f.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    run_ok({"git", "add", "-A"}, dir.path());
    run_ok({"git", "commit", "-q", "-m", "init"}, dir.path());
  }
  std::vector<GitLineMark> marks(const fs::path& path) const {
    Document doc;
    doc.path = path;
    refresh_git_marks(doc, dir.path());
    return doc.git_marks;
  }
  std::vector<GitLineMark> marks() const { return marks(file); }
};

TEST(GitMarksRepository, AddedChangedAndDeletedLines) {
  Repo repo;
  EXPECT_TRUE(repo.marks().empty());
  // Two lines added before line 1, line 5 changed, lines 8 and 9 deleted.
  repo.dir.write("src/f.txt", "a\nb\n1\n2\n3\n4\nfive\n6\n7\n10\n");
  EXPECT_EQ(repo.marks(), (std::vector<GitLineMark>{added(1, 2), modified(7, 1), deleted(9)}));
  // The file's path need not be written the way the root is.
  EXPECT_EQ(repo.marks(repo.dir.path() / "src" / "." / "f.txt"), repo.marks());
  // Staged changes are in the index: no bars for them.
  run_ok({"git", "add", "src/f.txt"}, repo.dir.path());
  EXPECT_TRUE(repo.marks().empty());
}

// An unchanged file and index entry answer "unchanged" after one git run; the stamp moves when
// either side does, and a folder that is no repository gives no stamp.
TEST(GitMarksRepository, AnUnchangedFileIsNotComparedAgain) {
  Repo repo;
  const fs::path rel = "src/f.txt";
  repo.dir.write("src/f.txt", "1\n2\nthree\n4\n5\n6\n7\n8\n9\n10\n");
  const GitMarksReading first = read_git_marks_since(repo.dir.path(), rel, {});
  ASSERT_TRUE(first.marks);
  EXPECT_EQ(*first.marks, (std::vector<GitLineMark>{modified(3, 1)}));
  ASSERT_FALSE(first.stamp.empty());
  EXPECT_FALSE(first.unchanged);

  const GitMarksReading again = read_git_marks_since(repo.dir.path(), rel, first.stamp);
  EXPECT_TRUE(again.unchanged);
  EXPECT_FALSE(again.marks);
  EXPECT_EQ(again.stamp, first.stamp);

  // The file changes (another size): compared afresh.
  repo.dir.write("src/f.txt", "1\n2\nthree\n4\n5\n6\n7\n8\n9\n10\n11\n");
  const GitMarksReading edited = read_git_marks_since(repo.dir.path(), rel, first.stamp);
  EXPECT_FALSE(edited.unchanged);
  ASSERT_TRUE(edited.marks);
  EXPECT_EQ(*edited.marks, (std::vector<GitLineMark>{modified(3, 1), added(11, 1)}));

  // The index entry changes, the file does not: compared afresh, and the bars go.
  run_ok({"git", "add", "src/f.txt"}, repo.dir.path());
  const GitMarksReading staged = read_git_marks_since(repo.dir.path(), rel, edited.stamp);
  EXPECT_FALSE(staged.unchanged);
  ASSERT_TRUE(staged.marks);
  EXPECT_TRUE(staged.marks->empty());
  EXPECT_NE(staged.stamp, edited.stamp);

  // No repository: nothing, and no stamp to trust later.
  TempDir plain;
  plain.write("f.txt", "x\n");
  const GitMarksReading none = read_git_marks_since(plain.path(), "f.txt", {});
  EXPECT_FALSE(none.marks);
  EXPECT_TRUE(none.stamp.empty());
  EXPECT_FALSE(none.unchanged);
}

TEST(GitMarksRepository, NoMarksWithoutAnAnswerFromGit) {
  Repo repo;
  repo.dir.write("src/f.txt", "changed\n");
  Document untitled;
  untitled.git_marks = {added(1, 1)};
  refresh_git_marks(untitled, repo.dir.path());
  EXPECT_TRUE(untitled.git_marks.empty());
  EXPECT_TRUE(untitled.git_marks_refreshed.has_value());

  // A file outside the project folder, in another repository, never gets marks.
  Repo other;
  other.dir.write("src/f.txt", "changed\n");
  Document outside;
  outside.path = other.file;
  refresh_git_marks(outside, repo.dir.path());
  EXPECT_TRUE(outside.git_marks.empty());

  // A folder that is not a repository: git fails, no marks.
  TempDir plain;
  const fs::path file = plain.write("f.txt", "x\n");
  Document doc;
  doc.path = file;
  doc.git_marks = {added(1, 1)};
  refresh_git_marks(doc, plain.path());
  EXPECT_TRUE(doc.git_marks.empty());
}

// A crafted index entry: a small object that inflates far past the text limit (64 MiB of
// zeros), behind a file that differs from it. Git is ended at the limit, and the file has no bars.
TEST(GitMarksRepository, AnIndexEntryPastTheTextLimitGivesNoMarksAndIsNeverHeldWhole) {
  TempDir dir;
  test::init_git_repo(dir.path());
  run_ok({"sh", "-c",
          "blob=$(head -c 67108864 /dev/zero | git hash-object -w --stdin) && "
          "git update-index --add --cacheinfo 100644,$blob,big.txt && git commit -q -m big"},
         dir.path());
  const std::string blob = test::git_output(dir.path(), {"rev-parse", ":0:big.txt"});
  dir.write("big.txt", "small\nand changed\n");

  const GitMarksReading reading = read_git_marks_since(dir.path(), "big.txt", {});
  EXPECT_FALSE(reading.marks);
  Document doc;
  doc.path = dir / "big.txt";
  doc.git_marks = {added(1, 1)};
  refresh_git_marks(doc, dir.path());
  EXPECT_TRUE(doc.git_marks.empty());

  // The read the bars run holds no more than the limit of the object.
  auto held = run_process(index_blob_request(dir.path(), blob));
  ASSERT_TRUE(held) << held.error();
  EXPECT_TRUE(held->output_cut);
  EXPECT_EQ(held->out.size(), TEXT_FILE_LIMIT);
  EXPECT_LE(held->out.capacity(), 2 * TEXT_FILE_LIMIT);

  // An entry within the limit is read whole, and its bars come as before.
  run_ok({"sh", "-c",
          "blob=$(printf 'small\\n' | git hash-object -w --stdin) && "
          "git update-index --cacheinfo 100644,$blob,big.txt"},
         dir.path());
  const GitMarksReading small = read_git_marks_since(dir.path(), "big.txt", {});
  ASSERT_TRUE(small.marks);
  EXPECT_EQ(*small.marks, (std::vector<GitLineMark>{added(2, 1)}));
}

TEST(GitMarksRepository, UserConfigurationCannotChangeTheDiffOrTouchTheIndex) {
  Repo repo;
  const fs::path root = repo.dir.path();
  const fs::path marker = root / "external-diff-ran";
  const fs::path tool = repo.dir.write("tools/fake-diff.sh",
                                       "#!/bin/sh\ntouch '" + marker.string() + "'\necho '@@ -0,0 +1,99 @@'\n");
  const fs::path conv = repo.dir.write("tools/conv.sh", "#!/bin/sh\necho extra\necho extra\ncat \"$1\"\n");
  fs::permissions(tool, fs::perms::owner_all, fs::perm_options::add);
  fs::permissions(conv, fs::perms::owner_all, fs::perm_options::add);
  repo.dir.write(".gitattributes", "*.txt diff=conv\n");
  run_ok({"git", "add", ".gitattributes"}, root);
  run_ok({"git", "commit", "-q", "-m", "attributes"}, root);
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"color.ui", "always"},
           {"color.diff", "always"},
           {"diff.external", tool.string()},
           {"diff.conv.textconv", conv.string()},
           {"diff.interHunkContext", "10"},
           {"diff.autoRefreshIndex", "true"},
           {"diff.noprefix", "true"},
       })
    run_ok({"git", "config", key, value}, root);

  // Unchanged content with a newer file time: plain `git diff` would rewrite the index here.
  const fs::path index = root / ".git" / "index";
  fs::last_write_time(repo.file, fs::last_write_time(repo.file) + 10s);
  const std::string index_bytes = read_file(index);
  const fs::file_time_type index_time = fs::last_write_time(index);
  EXPECT_TRUE(repo.marks().empty());

  // Lines 2 and 8 changed: two hunks six lines apart stay two bars.
  repo.dir.write("src/f.txt", "1\ntwo\n3\n4\n5\n6\n7\neight\n9\n10\n");
  fs::last_write_time(repo.file, fs::last_write_time(repo.file) + 20s);
  EXPECT_EQ(repo.marks(), (std::vector<GitLineMark>{modified(2, 1), modified(8, 1)}));

  EXPECT_FALSE(fs::exists(marker)) << "the external diff tool ran";
  EXPECT_EQ(fs::last_write_time(index), index_time);
  EXPECT_TRUE(read_file(index) == index_bytes) << "the index was rewritten";
  // The same configuration does change a plain run (so the test sets up what it means to).
  const std::string plain = run_ok({"git", "diff", "-U0", "--", "src/f.txt"}, root);
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_NE(plain.find("+1,99"), std::string::npos) << plain;
  // ...and a plain run over a file that only got a newer time rewrites the index.
  repo.dir.write("src/f.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
  fs::last_write_time(repo.file, fs::last_write_time(repo.file) + 30s);
  const std::string before = read_file(index);
  run_ok({"git", "diff", "-U0", "--", "src/f.txt"}, root);
  EXPECT_FALSE(read_file(index) == before);
}

}  // namespace
}  // namespace tarn
