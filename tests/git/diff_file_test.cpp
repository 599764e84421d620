// Diff rows: git's unified diff text read line by line, and the rows of real files against HEAD
// (modified, added, removed, renamed, binary, a hostile name, a project inside a larger repository).
#include "git/diff_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/fixtures.h"

namespace tarn {

// Compares parsed diff rows, each a pair of optional line numbers with a text and a kind, against
// expected ones. The parser tests pass fixed text to parse_unified_diff, while the DiffFile tests
// change a committed repository and ask git_diff_file for one path at a time. This printer and the
// equality below live in DiffLine's own namespace, where GoogleTest finds them by
// argument-dependent lookup; a failed comparison then shows rows such as {5,5,"same",0} instead of
// raw bytes, with "-" for an absent number.
inline void PrintTo(const DiffLine& l, std::ostream* os) {
  auto n = [](const std::optional<uint64_t>& v) { return v ? std::to_string(*v) : std::string("-"); };
  *os << "{" << n(l.old_line) << "," << n(l.new_line) << ",\"" << l.text << "\"," << static_cast<int>(l.kind) << "}";
}
// Inside the unnamed namespace below, the vector comparison in EXPECT_EQ would not find this
// operator.
inline bool operator==(const DiffLine& a, const DiffLine& b) {
  return a.old_line == b.old_line && a.new_line == b.new_line && a.text == b.text && a.kind == b.kind;
}

namespace {

namespace fs = std::filesystem;
using test::run_ok;
using K = DiffLineKind;
// Marks a side on which the row has no line: the old side of an added row, the new side of a
// removed one, both for a hunk header. Lines before the first hunk carry 0 on both sides instead.
constexpr std::nullopt_t none = std::nullopt;

DiffLine row(std::optional<uint64_t> o, std::optional<uint64_t> n, std::string text, K kind) {
  return DiffLine{o, n, std::move(text), kind};
}

TEST(ParseUnifiedDiff, HeadersCountersAndOddLines) {
  const std::string text =
      "diff --git a/f b/f\n"
      "new file mode 100644\n"
      "index 0000000..1111111\n"
      "--- /dev/null\n"
      "+++ b/f\n"
      "@@ -0,0 +1,3 @@\n"
      "+a\n"
      "+b\r\n"
      "+c\n"
      "@@ -5 +5 @@ fn main() {\n"
      " same\n"
      "--- removed line starting with two dashes\n"
      "-gone\n"
      "\\ No newline at end of file\n"
      "\n"
      "@@ one-word @@\n"
      " kept";
  // Each hunk header restarts the counters, so "same" is 5,5 after "-5 +5". A header without
  // ranges leaves them running: the empty line is 8,7 and "kept", after "@@ one-word @@", is 9,8.
  // The carriage return of "b" is dropped, and the last line counts although no newline ends it.
  const std::vector<DiffLine> want = {
      row(0, 0, "new file mode 100644", K::Context),
      row(none, none, "@@ -0,0 +1,3 @@", K::Hunk),
      row(none, 1, "a", K::Added),
      row(none, 2, "b", K::Added),
      row(none, 3, "c", K::Added),
      row(none, none, "@@ -5 +5 @@ fn main() {", K::Hunk),
      row(5, 5, "same", K::Context),
      row(6, none, "gone", K::Removed),
      row(7, 6, "\\ No newline at end of file", K::Context),
      row(8, 7, "", K::Context),
      row(none, none, "@@ one-word @@", K::Hunk),
      row(9, 8, "kept", K::Context),
  };
  EXPECT_EQ(parse_unified_diff(text), want);
}

TEST(ParseUnifiedDiff, UnreadableRangesCountFromOne) {
  // The old start is no number and the new one is too large for 64 bits; both fall back to 1.
  auto rows = parse_unified_diff("@@ -x,2 +99999999999999999999999 @@\n x\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], row(1, 1, "x", K::Context));
}

class DiffFile : public ::testing::Test {
 protected:
  void SetUp() override {
    test::init_git_repo(dir.path());
    dir.write("mod.txt", "1\n2\n3\n");
    dir.write("del.txt", "x\ny\n");
    dir.write("old.txt", "r\n");
    // The explicit length is needed because the data starts with a zero byte, which would
    // otherwise end the string at once. That zero byte is also what makes git treat the file as
    // binary.
    dir.write("pic.bin", std::string("\0\1\2\3", 4));
    dir.write("a[1].txt", "p\n");
    run_ok({"git", "add", "-A"}, dir.path());
    run_ok({"git", "commit", "-qm", "init"}, dir.path());
  }
  test::TempDir dir;
};

TEST_F(DiffFile, RowsForModifiedAddedRemovedRenamedAndBinaryFiles) {
  dir.write("mod.txt", "1\ntwo\n3\n");
  dir.write("new.txt", "n1\nn2\n");
  // Without this the file would be untracked and give no rows. The other edits mix staged and
  // unstaged changes, since both count against HEAD.
  run_ok({"git", "add", "new.txt"}, dir.path());
  fs::remove(dir.path() / "del.txt");
  run_ok({"git", "mv", "old.txt", "renamed.txt"}, dir.path());
  dir.write("pic.bin", std::string("\0\7\7\7", 4));
  dir.write("a1.txt", "bait\n");
  dir.write("a[1].txt", "q\n");

  EXPECT_EQ(git_diff_file(dir.path(), "mod.txt").lines,
            (std::vector<DiffLine>{row(none, none, "@@ -1,3 +1,3 @@", K::Hunk), row(1, 1, "1", K::Context),
                                   row(2, none, "2", K::Removed), row(none, 2, "two", K::Added),
                                   row(3, 3, "3", K::Context)}));
  EXPECT_EQ(git_diff_file(dir.path(), "new.txt").lines,
            (std::vector<DiffLine>{row(0, 0, "new file mode 100644", K::Context),
                                   row(none, none, "@@ -0,0 +1,2 @@", K::Hunk), row(none, 1, "n1", K::Added),
                                   row(none, 2, "n2", K::Added)}));
  EXPECT_EQ(git_diff_file(dir.path(), "del.txt").lines,
            (std::vector<DiffLine>{row(0, 0, "deleted file mode 100644", K::Context),
                                   row(none, none, "@@ -1,2 +0,0 @@", K::Hunk), row(1, none, "x", K::Removed),
                                   row(2, none, "y", K::Removed)}));
  // One path: the renamed file shows as new.
  auto renamed = git_diff_file(dir.path(), "renamed.txt").lines;
  // Stops the test here if there are no rows, because back() on an empty vector is undefined.
  ASSERT_FALSE(renamed.empty());
  EXPECT_EQ(renamed.back(), row(none, 1, "r", K::Added));
  auto binary = git_diff_file(dir.path(), "pic.bin").lines;
  // Git prints no hunks for binary content, so its one-line message is the only row.
  ASSERT_EQ(binary.size(), 1u);
  EXPECT_EQ(binary[0], row(0, 0, "Binary files a/pic.bin and b/pic.bin differ", K::Context));
  // A pattern-like name is that file alone.
  auto literal = git_diff_file(dir.path(), "a[1].txt").lines;
  // The hunk header, the removed "p" and the added "q".
  ASSERT_EQ(literal.size(), 3u);
  EXPECT_EQ(literal[2], row(none, 1, "q", K::Added));
  // Unchanged, untracked, and not a repository at all: nothing.
  EXPECT_TRUE(git_diff_file(dir.path(), "a1.txt").lines.empty());
  test::TempDir plain;
  // A folder without a repository gives an empty result, not an exception.
  EXPECT_TRUE(git_diff_file(plain.path(), "x").lines.empty());
}

TEST_F(DiffFile, AProjectInsideALargerRepositoryAddressesFilesFromTheTop) {
  dir.write("sub/in.txt", "a\n");
  run_ok({"git", "add", "-A"}, dir.path());
  run_ok({"git", "commit", "-qm", "sub"}, dir.path());
  dir.write("sub/in.txt", "b\n");
  // The project root is the sub folder, yet the path still starts with "sub/" because it counts
  // from the top of the repository.
  auto rows = git_diff_file(dir.path() / "sub", "sub/in.txt").lines;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2], row(none, 1, "b", K::Added));
}

// A diff past its byte or row limit keeps its whole lines before the limit and says where it
// was cut; one within both is whole.
TEST_F(DiffFile, ADiffPastItsLimitsKeepsWholeLinesAndSaysSo) {
  // An empty version is committed first, so that later every line is an addition and the first row
  // is the hunk header, with no "new file mode" row before it.
  dir.write("big.txt", "");
  run_ok({"git", "add", "big.txt"}, dir.path());
  run_ok({"git", "commit", "-qm", "empty"}, dir.path());
  // With its newline a line takes 1024 bytes, so the limit shifted right by 10 is the number of
  // lines that fill it. At 32 MiB that is 32768, and the 1024 extra lines go 1 MiB past it while
  // staying far below the row limit.
  const std::string long_line(1023, 'x');
  struct Case {
    const char* name;
    std::string line;
    size_t count;
    std::string notice;
  };
  const Case cases[] = {
      {"past the bytes", long_line, (GIT_DIFF_LIMIT >> 10) + 1024, "Diff cut at 32 MiB: the rest is not shown"},
      {"past the rows", "y", DIFF_ROW_LIMIT + 100, "Diff cut at 1000000 lines: the rest is not shown"},
      {"within both", "z", 1000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    text.reserve(c.count * (c.line.size() + 1));
    for (size_t i = 0; i < c.count; ++i) text.append(c.line).push_back('\n');
    // Nothing is committed between cases, so each one is compared with the empty file in HEAD.
    dir.write("big.txt", text);
    text = {};
    const FileDiff diff = git_diff_file(dir.path(), "big.txt");
    EXPECT_EQ(diff.cut_notice, c.notice);
    // Guards lines[0] and the begin() + 1 below.
    ASSERT_GT(diff.lines.size(), 1u);
    EXPECT_LE(diff.lines.size(), DIFF_ROW_LIMIT);
    EXPECT_EQ(diff.lines[0].kind, K::Hunk);
    // A line cut in the middle would be shorter than c.line and fail here.
    const bool whole_lines = std::all_of(diff.lines.begin() + 1, diff.lines.end(), [&](const DiffLine& l) {
      return l.kind == K::Added && l.text == c.line;
    });
    EXPECT_TRUE(whole_lines);
    // The extra row is the hunk header: 1000 lines give 1001 rows. A cut diff must have fewer than
    // that sum.
    if (c.notice.empty()) EXPECT_EQ(diff.lines.size(), c.count + 1);
    else EXPECT_LT(diff.lines.size(), c.count + 1);
  }
}

}  // namespace
}  // namespace tarn
