// The in-process change bars against git's own: for each pair of texts the marks must be those
// of `git diff -U0 --inter-hunk-context=0` (run here on plain files with --no-index).
#include "git/line_diff.h"

#include <gtest/gtest.h>

#include "core/process.h"
#include "git/git_marks.h"
#include "support/fixtures.h"

namespace tarn {

// Stands outside the unnamed namespace, beside the mark's own type, so that gtest's
// argument-dependent lookup finds it.
inline void PrintTo(const GitLineMark& m, std::ostream* os) {
  // Indexed by the enum's value, so the order must follow that of GitLineKind.
  static const char* const kinds[] = {"Added", "Modified", "Deleted"};
  *os << kinds[static_cast<int>(m.kind)] << "(" << m.line << ", " << m.count << ")";
}

namespace {

using test::TempDir;

// The expected marks, from a real git run on two files in a fresh folder and read by
// parse_git_marks.
std::vector<GitLineMark> git_marks_of(const std::string& old_text, const std::string& new_text) {
  TempDir dir;
  dir.write("old", old_text);
  dir.write("new", new_text);
  ProcessRequest req;
  // With --no-index git exits with 1 when the files differ, so that code is an ordinary result
  // here and not a failure.
  req.argv = {"git", "-c", "core.attributesFile=/dev/null", "diff", "--no-index", "--no-color", "--no-ext-diff",
              "--no-textconv", "-U0", "--inter-hunk-context=0", "--", "old", "new"};
  req.working_dir = dir.path();
  // Keeps the machine's system and user settings, such as another diff algorithm, from changing
  // the expected marks.
  req.env = {{"GIT_CONFIG_NOSYSTEM", "1"}, {"GIT_CONFIG_GLOBAL", "/dev/null"}};
  auto out = run_process(req);
  EXPECT_TRUE(out.ok());
  return out ? parse_git_marks(out->out) : std::vector<GitLineMark>{};
}

// Both ends are included: numbered(3, 10) is the ten-line text without its first two lines.
std::string numbered(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += std::to_string(i) + "\n";
  return s;
}

TEST(LineDiff, SameMarksAsGit) {
  const std::string ten = numbered(1, 10);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {ten, ten},
      {"", ""},
      {"", "a\nb\n"},
      {ten, ""},
      {ten, "a\nb\n" + ten},
      {ten, ten + "11\n12\n"},
      {ten, numbered(3, 10)},
      {ten, numbered(1, 8)},
      {ten, "1\n2\n3\n4\nfive\n6\n7\n10\n"},
      {ten, "a\nb\n1\n2\n3\n4\nfive\n6\n7\n10\n"},
      {ten, "1\ntwo\n3\n4\n5\n6\n7\neight\n9\n10\n"},
      {ten, "1\ntwo\nthree\n4\n5\n6\n7\n8\n9\n10\n"},
      {ten, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"},  // the final line feed removed
      {"a\nb", "a\nb\nc"},
      {ten, "1\nx\n2\n4\n5\ny\nz\n8\n9\n10\nw\n"},
      {"x\n", "a\nb\nc\n"},
      {ten, "10\n9\n8\n7\n6\n5\n4\n3\n2\n1\n"},
  };
  // No marks are written out by hand, so a new case needs only its two texts.
  for (const auto& [old_text, new_text] : cases)
    EXPECT_EQ(diff_line_marks(old_text, new_text), git_marks_of(old_text, new_text))
        << "old:\n" << old_text << "\nnew:\n" << new_text;
}

TEST(LineDiff, RewrittenFilesAndBinaryTexts) {
  // Far more edits than the diff follows: one block from the first to the last change.
  std::string old_text, new_text;
  for (int i = 0; i < 6000; ++i) {
    old_text += "old " + std::to_string(i) + "\n";
    new_text += (i == 0 || i == 5999 ? "same" : "new " + std::to_string(i)) + std::string("\n");
  }
  old_text = "head\n" + old_text + "tail\n";
  new_text = "head\n" + new_text + "tail\n";
  EXPECT_EQ(diff_line_marks(old_text, new_text), (std::vector<GitLineMark>{{2, 6000, GitLineKind::Modified}}));
  // The lengths are given because a plain literal would end at the NUL. A NUL in either text, old
  // or new, means no marks at all.
  EXPECT_TRUE(diff_line_marks(std::string("a\0b\n", 4), "a\n").empty());
  EXPECT_TRUE(diff_line_marks("a\n", std::string("a\n\0", 3)).empty());
}

}  // namespace
}  // namespace tarn
