// The status record from `git status --porcelain=v1 -b -z`: a table of records, and a real
// repository whose file names would break a line-based or quoting reader, or a pattern reader.
#include "git/git_status.h"

#include <gtest/gtest.h>

#include <set>

#include "git/git_ops.h"
#include "support/fixtures.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::run_ok;
using namespace std::string_literals;

// Puts a NUL after every record, the last one too, as `-z` does. The records arrive as C strings,
// so none can hold a NUL of its own; a rename's two names are therefore passed as two records.
std::string z(std::initializer_list<std::string> records) {
  std::string out;
  for (const std::string& r : records) out += r + '\0';
  return out;
}

// An entry without its absolute path, so that a table can be written with just names and statuses.
// The paths are checked separately where they matter.
struct Row {
  std::string rel;
  GitFileStatus status;
  friend bool operator==(const Row&, const Row&) = default;
};
// Keeps the order of the entries, so comparing the result also pins that both lists follow the
// order of the records.
std::vector<Row> rows(const std::vector<GitFileEntry>& entries) {
  std::vector<Row> out;
  for (const auto& e : entries) out.push_back({e.rel_path, e.status});
  return out;
}
// Found by gtest through the argument's namespace; a failed comparison then prints names and
// status numbers rather than raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << "{" << r.rel << ", " << static_cast<int>(r.status) << "}"; }

TEST(ParseGitStatus, RecordsByTheirLetters) {
  const fs::path root = "/p";
  // A rename or copy takes two records, the new name first and then the old one. "RM b" is
  // followed by "a -> b", an old name that contains an arrow, so splitting at arrows would give
  // wrong names here.
  const GitStatus g = parse_git_status(z({"## main...origin/main [ahead 1]", "R  new.txt", "old.txt", "RM b", "a -> b",
                                          "MM m.txt", "D  gone.txt", " D lost.txt", "?? src/newdir/", "UU both.txt",
                                          "C  copy.txt", "orig.txt", "AM x y.txt"}),
                                       root);
  EXPECT_EQ(g.branch, std::optional<std::string>("main"));
  // The first letter fills the staged list and the second the unstaged one, so "RM b" appears here
  // as Renamed and below as Modified. The conflict "UU" also lands in both, as Added here and
  // Modified there, and a copy counts as Added.
  EXPECT_EQ(rows(g.staged), (std::vector<Row>{{"new.txt", GitFileStatus::Renamed},
                                              {"b", GitFileStatus::Renamed},
                                              {"m.txt", GitFileStatus::Modified},
                                              {"gone.txt", GitFileStatus::Deleted},
                                              {"both.txt", GitFileStatus::Added},
                                              {"copy.txt", GitFileStatus::Added},
                                              {"x y.txt", GitFileStatus::Added}}));
  EXPECT_EQ(rows(g.unstaged), (std::vector<Row>{{"b", GitFileStatus::Modified},
                                                {"m.txt", GitFileStatus::Modified},
                                                {"lost.txt", GitFileStatus::Deleted},
                                                {"src/newdir/", GitFileStatus::Untracked},
                                                {"both.txt", GitFileStatus::Modified},
                                                {"x y.txt", GitFileStatus::Modified}}));
  // The old names of the rename and the copy are no entries of their own.
  EXPECT_FALSE(g.file_states.count(PathKey(root / "old.txt")));
  EXPECT_FALSE(g.file_states.count(PathKey(root / "a -> b")));
  // The tree's map holds one state per path and is coarser than the lists: new.txt is Renamed
  // among the staged entries but Added here.
  EXPECT_EQ(g.file_states.at(PathKey(root / "new.txt")), GitFileStatus::Added);
  EXPECT_EQ(g.file_states.at(PathKey(root / "lost.txt")), GitFileStatus::Deleted);
  // Git ends an untracked folder with a slash and the entry keeps it, while the state is found
  // under the path without it.
  EXPECT_EQ(g.file_states.at(PathKey(root / "src/newdir")), GitFileStatus::Untracked);
  // Only src is marked, as the parent of src/newdir/. The files changed directly in the root do
  // not mark the root itself, and the lookup accepts a trailing slash.
  EXPECT_EQ(g.dirty_dirs.size(), 1u);
  EXPECT_TRUE(dir_has_changes(g, root / "src/"));
  EXPECT_FALSE(dir_has_changes(g, root));
}

// Records too short to hold two letters, a space and a name are skipped without disturbing the
// next: of "M", "M ", "M  " and " M ok" only the last gives an entry. A header with nothing but
// spaces leaves the branch unset.
TEST(ParseGitStatus, HeadersAndShortRecords) {
  struct Case {
    std::string out;
    std::optional<std::string> branch;
    size_t entries;
  } cases[] = {
      {z({"## No commits yet on main", "?? a"}), "No commits yet on main", 1},
      {z({"## HEAD (no branch)"}), "HEAD (no branch)", 0},
      {z({"##    "}), std::nullopt, 0},
      {z({"M", "M ", "M  ", " M ok"}), std::nullopt, 1},
      {z({"## main", "R  only-new"}), "main", 1},  // a cut-off rename record loses nothing else
  };
  for (const Case& c : cases) {
    const GitStatus g = parse_git_status(c.out, "/p");
    EXPECT_EQ(g.branch, c.branch) << c.out;
    // Both lists are summed, so a record with changes on both sides would count twice; the table
    // has none.
    EXPECT_EQ(g.staged.size() + g.unstaged.size(), c.entries) << c.out;
  }
}

TEST(ParseGitStatus, APrefixKeepsTheProjectsOwnFilesAddressedFromTheTop) {
  // The prefix is the project's place below the repository's top. It is matched with its slash, so
  // subway.txt stays out although it begins with "sub".
  const GitStatus g = parse_git_status(z({"## main", " M sub/in/b.txt", "?? sub/new.txt", " M subway.txt", "?? top.txt"}),
                                       "/repo/sub", "sub/");
  EXPECT_EQ(rows(g.unstaged), (std::vector<Row>{{"sub/in/b.txt", GitFileStatus::Modified},
                                                {"sub/new.txt", GitFileStatus::Untracked}}));
  // The relative name still starts at the top, but the prefix is taken off before joining the
  // root: sub/in/b.txt becomes in/b.txt under /repo/sub, not /repo/sub/sub/in/b.txt.
  EXPECT_EQ(g.unstaged[0].path, fs::path("/repo/sub/in/b.txt"));
  EXPECT_TRUE(dir_has_changes(g, "/repo/sub/in"));
  EXPECT_FALSE(dir_has_changes(g, "/repo/sub"));
  EXPECT_EQ(g.file_states.size(), 2u);
}

// Records git would never print but a broken or hostile output could: no name may address a
// file outside the project folder, nor the folder itself; a record with no change on either
// side marks nothing.
TEST(ParseGitStatus, NamesLeavingTheRootAreLeftOut) {
  const GitStatus g = parse_git_status(
      z({" M sub//etc/passwd", " M sub/../x.txt", " M sub/in/../../y.txt", "?? sub/.", "?? sub/./", " M sub/ok.txt",
         "   sub/none.txt", "?  sub/half.txt"}),
      "/repo/sub", "sub/");
  EXPECT_EQ(rows(g.unstaged), (std::vector<Row>{{"sub/ok.txt", GitFileStatus::Modified}}));
  EXPECT_EQ(g.file_states.size(), 1u);
  EXPECT_TRUE(g.dirty_dirs.empty());
}

// Names that a line reader, a quoting reader, an arrow splitter or a pattern reader gets wrong.
const std::vector<std::string> HOSTILE_NAMES = {
    "with space.txt", "quote\"d.txt", "new\nline.txt", "\xC3\xBCn\xC3\xAF\xE2\x9C\x93.txt", "a -> b.txt",
    ":!z.txt",        "a[1].txt",     " lead.txt",     "tab\there.txt",                     "*"};

// A committed repository holding every hostile name plus two baits: a1.txt is what "a[1].txt"
// matches as a pattern, and z.txt is what ":!z.txt" excludes as a pathspec.
class HostileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    test::init_git_repo(dir.path());
    dir.write("a1.txt", "glob bait\n");
    dir.write("z.txt", "negation bait\n");
    dir.write("old name.txt", "to be renamed\n");
    for (const std::string& n : HOSTILE_NAMES) dir.write(n, "before\n");
    run_ok({"git", "add", "-A"}, dir.path());
    run_ok({"git", "commit", "-qm", "init"}, dir.path());
  }
  // Asks git itself what the index holds, so the staging checks do not lean on the parser under
  // test. With `-z` the names come unquoted, even those with a line feed or a quote.
  std::set<std::string> staged_names() {
    const std::string out = run_ok({"git", "diff", "--cached", "--name-only", "-z"}, dir.path());
    std::set<std::string> names;
    // Relies on `-z` ending each name with a NUL, the last included, so the search finds an end
    // for every name.
    for (size_t pos = 0; pos < out.size();) {
      size_t end = out.find('\0', pos);
      names.insert(out.substr(pos, end - pos));
      pos = end + 1;
    }
    return names;
  }
  test::TempDir dir;
};

TEST_F(HostileNames, StatusNamesEveryFileExactlyAndRenamesKeepTheNewName) {
  for (const std::string& n : HOSTILE_NAMES) dir.write(n, "after\n");
  // `git mv` changes the index as well as the disk, and the content stays the same, so this shows
  // up as a staged rename with nothing unstaged.
  run_ok({"git", "mv", "old name.txt", "new -> name.txt"}, dir.path());
  GitStatus g;
  refresh_git_status(g, dir.path());
  ASSERT_EQ(g.branch, std::optional<std::string>("main"));
  std::set<std::string> unstaged;
  for (const GitFileEntry& e : g.unstaged) {
    unstaged.insert(e.rel_path);
    EXPECT_TRUE(fs::exists(e.path)) << e.rel_path;
    EXPECT_EQ(g.file_states.at(PathKey(e.path)), GitFileStatus::Modified) << e.rel_path;
  }
  EXPECT_EQ(unstaged, std::set<std::string>(HOSTILE_NAMES.begin(), HOSTILE_NAMES.end()));
  ASSERT_EQ(g.staged.size(), 1u);
  EXPECT_EQ(g.staged[0].rel_path, "new -> name.txt");
  EXPECT_EQ(g.staged[0].status, GitFileStatus::Renamed);
  EXPECT_EQ(g.staged[0].path, dir.path() / "new -> name.txt");
}

TEST_F(HostileNames, EachNameStagesUnstagesAndDiscardsOnlyItself) {
  for (const std::string& n : HOSTILE_NAMES) dir.write(n, "after\n");
  dir.write("a1.txt", "glob bait changed\n");
  dir.write("z.txt", "negation bait changed\n");
  // Each name is unstaged again before the next is staged, so the index must hold exactly one name
  // each time. Read as a pattern, "*" would stage the changed baits too.
  for (const std::string& n : HOSTILE_NAMES) {
    ASSERT_TRUE(git_stage_file(dir.path(), n).ok()) << n;
    EXPECT_EQ(staged_names(), std::set<std::string>{n}) << n;
    ASSERT_TRUE(git_unstage_file(dir.path(), n).ok()) << n;
    EXPECT_TRUE(staged_names().empty()) << n;
  }
  // The baits are still changed at this point, so a discard that reached beyond its own name would
  // put back their committed text.
  for (const std::string& n : HOSTILE_NAMES) {
    ASSERT_TRUE(git_discard_file(dir.path(), GitFileEntry{dir.path() / n, n, GitFileStatus::Modified}).ok()) << n;
    EXPECT_EQ(test::read_file(dir.path() / n), "before\n") << n;
  }
  // Neither the pattern "a[1].txt" nor the exclusion ":!z.txt" reached anything else.
  EXPECT_EQ(test::read_file(dir.path() / "a1.txt"), "glob bait changed\n");
  EXPECT_EQ(test::read_file(dir.path() / "z.txt"), "negation bait changed\n");
}

}  // namespace
}  // namespace tarn
