// Submodules with changes in their own work trees: the status listing's records made as git
// makes them, and real repositories holding real submodules (cloned over file://, one nested in
// another), whose listing is checked against git's own; and a submodule whose configuration
// names programs, which still runs none of them.
#include "git/submodule_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "git/git_ops.h"
#include "support/fixtures.h"
#include "support/hostile_repo.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::run_ok;
using test::TempDir;

TEST(SubmoduleListing, GitlinksOfTheIndexOncePerPath) {
  const std::string listing =
      "100644 e69de29bb2d1d6434b8b29ae775ad8c2e48c5391 0\t.gitmodules\0"
      "160000 1111111111111111111111111111111111111111 0\tmod\0"
      "160000 2222222222222222222222222222222222222222 1\tsub/x y\0"
      "160000 3333333333333333333333333333333333333333 2\tsub/x y\0"
      "100755 4444444444444444444444444444444444444444 0\tsub/160000 a\0"
      "160000 5555555555555555555555555555555555555555 0\tcut sho"s;
  EXPECT_EQ(gitlink_paths(listing), (std::vector<std::string>{"mod", "sub/x y"}));
  EXPECT_TRUE(gitlink_paths("").empty());
}

TEST(SubmoduleListing, ChangedSubmodulesReadAsGitWritesThem) {
  struct Case {
    const char* name;
    std::string listing;
    std::vector<std::string> paths;
    std::string expected;
  };
  const Case cases[] = {
      {"nothing changed", "## main\0 M a.txt\0"s, {}, "## main\0 M a.txt\0"s},
      {"added in path order, before the untracked",
       "## main\0 M a.txt\0 M z.txt\0?? b/\0"s,
       {"m/sub"},
       "## main\0 M a.txt\0 M m/sub\0 M z.txt\0?? b/\0"s},
      {"added after the last tracked one", "## main\0 M a.txt\0?? b/\0"s, {"z"}, "## main\0 M a.txt\0 M z\0?? b/\0"s},
      {"into an empty listing", "## main\0"s, {"mod", "other"}, "## main\0 M mod\0 M other\0"s},
      {"a staged commit gains its work-tree letter", "## main\0M  mod\0"s, {"mod"}, "## main\0MM mod\0"s},
      {"a moved commit already reads M", "## main\0 M mod\0"s, {"mod"}, "## main\0 M mod\0"s},
      {"a rename keeps its old name beside it", "## main\0R  new\0old\0 M x\0"s, {"mod"},
       "## main\0 M mod\0R  new\0old\0 M x\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(with_changed_submodules(c.listing, c.paths), c.expected) << c.name;
}

// A repository "repo" whose submodule "mod" (cloned over file://) holds a submodule "deep" of
// its own, both checked out.
class SubmoduleRepo : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"deep-src", "mod-src", "repo"}) {
      fs::create_directories(dir / name);
      test::init_git_repo(dir / name);
    }
    commit(dir / "deep-src", "d.txt", "d\n");
    commit(dir / "mod-src", "m.txt", "m\n");
    submodule_add(dir / "mod-src", (dir / "deep-src").string(), "deep");
    commit(dir / "repo", "a.txt", "a\n");
    submodule_add(dir / "repo", (dir / "mod-src").string(), "mod");
    run_ok({"git", "-c", "protocol.file.allow=always", "submodule", "update", "-q", "--init", "--recursive"}, root());
  }
  fs::path root() const { return dir / "repo"; }
  static void commit(const fs::path& repo, const std::string& file, const std::string& text) {
    test::write_bytes(repo / file, text);
    run_ok({"git", "add", "-A"}, repo);
    // A clone has no identity of its own; CI's machine may have none either.
    run_ok({"git", "-c", "user.name=Test", "-c", "user.email=test@example.com", "-c", "commit.gpgsign=false", "commit",
            "-q", "-m", file},
           repo);
  }
  static void submodule_add(const fs::path& repo, const std::string& url, const std::string& path) {
    run_ok({"git", "-c", "protocol.file.allow=always", "submodule", "add", "-q", url, path}, repo);
    run_ok({"git", "commit", "-q", "-m", path}, repo);
  }
  // The letters git itself gives `path` in the folder's status, submodules looked into ("" when
  // not listed).
  std::string gits_letters(const fs::path& folder, const std::string& path) const {
    const std::string listing = run_ok({"git", "status", "--porcelain=v1", "-z", "--", "."}, folder);
    for (size_t pos = 0; pos < listing.size();) {
      const size_t end = listing.find('\0', pos);
      const std::string record = listing.substr(pos, end - pos);
      pos = end + 1;
      if (record.size() > 3 && record.substr(3) == path) return record.substr(0, 2);
    }
    return "";
  }
  static std::string our_letters(const GitStatus& g, const std::string& path) {
    auto in = [&](const std::vector<GitFileEntry>& list) {
      return std::any_of(list.begin(), list.end(), [&](const GitFileEntry& e) { return e.rel_path == path; });
    };
    if (!in(g.staged) && !in(g.unstaged)) return "";
    return std::string(1, in(g.staged) ? 'M' : ' ') + (in(g.unstaged) ? 'M' : ' ');
  }
  TempDir dir;
};

TEST_F(SubmoduleRepo, ASubmoduleWithChangesOfItsOwnIsListedAsGitListsIt) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& root)> change;
    std::string letters;
  };
  const Case cases[] = {
      {"clean", [](const fs::path&) {}, ""},
      {"a changed file", [](const fs::path& root) { test::write_bytes(root / "mod/m.txt", "changed\n"); }, " M"},
      {"an untracked file", [](const fs::path& root) { test::write_bytes(root / "mod/new.txt", "n\n"); }, " M"},
      {"a change two submodules down",
       [](const fs::path& root) { test::write_bytes(root / "mod/deep/d.txt", "changed\n"); }, " M"},
      {"a staged newer commit and a change",
       [](const fs::path& root) {
         commit(root / "mod", "m.txt", "newer\n");
         run_ok({"git", "add", "mod"}, root);
         test::write_bytes(root / "mod/m.txt", "newer still\n");
       },
       "MM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(root());
    EXPECT_EQ(gits_letters(root(), "mod"), c.letters);
    GitStatus g;
    refresh_git_status(g, root());
    EXPECT_EQ(our_letters(g, "mod"), c.letters);
    EXPECT_EQ(g.cut_notice, "");
    if (!c.letters.empty()) {
      EXPECT_EQ(g.file_states.count(PathKey(root() / "mod")), 1u);
      const auto row = std::find_if(g.unstaged.begin(), g.unstaged.end(),
                                    [](const GitFileEntry& e) { return e.rel_path == "mod"; });
      ASSERT_NE(row, g.unstaged.end());
      EXPECT_EQ(row->status, GitFileStatus::Modified);
      EXPECT_EQ(row->path, root() / "mod");
    }
    // Back to clean for the next case.
    run_ok({"git", "reset", "-q", "--", "mod"}, root());
    run_ok({"git", "-c", "protocol.file.allow=always", "submodule", "update", "-q", "--init", "--recursive", "--force"},
           root());
    run_ok({"git", "clean", "-qfd"}, root() / "mod");
    ASSERT_EQ(gits_letters(root(), "mod"), "");
  }
}

TEST_F(SubmoduleRepo, ASubmoduleNeverCheckedOutOrOutsideTheFolderIsNotListed) {
  // A project folder inside the repository holding a submodule of its own, beside "mod".
  fs::create_directories(root() / "sub");
  submodule_add(root(), (dir / "mod-src").string(), "sub/inner");
  test::write_bytes(root() / "mod/m.txt", "changed\n");
  test::write_bytes(root() / "sub/inner/m.txt", "changed\n");
  // A name leading out of the repository spoils nothing for the others.
  test::write_bytes(root() / ".gitmodules", test::read_file(root() / ".gitmodules") +
                                               "[submodule \"out\"]\n\tpath = sub/../../out\n\turl = x\n");
  GitStatus g;
  refresh_git_status(g, root() / "sub");
  EXPECT_EQ(our_letters(g, "sub/inner"), " M");
  EXPECT_EQ(our_letters(g, "mod"), "");
  ASSERT_EQ(g.unstaged.size(), 1u);
  EXPECT_EQ(g.unstaged[0].path, root() / "sub" / "inner");

  // Its work tree gone (deinit leaves an empty folder): nothing to look into.
  run_ok({"git", "submodule", "deinit", "-q", "-f", "mod"}, root());
  refresh_git_status(g, root());
  EXPECT_EQ(gits_letters(root(), "mod"), "");
  EXPECT_EQ(our_letters(g, "mod"), "");
  EXPECT_EQ(our_letters(g, "sub/inner"), " M");
}

// The submodule of the hostile repository names an fsmonitor and a filter in its own
// configuration: its changes are listed, and neither runs.
TEST(HostileSubmodule, ItsChangesAreListedAndItRunsNothingOfItsOwn) {
  const auto& rows = test::hostile_settings();
  const auto row = std::find_if(rows.begin(), rows.end(), [](const test::HostileSetting& s) {
    return std::string(s.name) == "a submodule with a filter and fsmonitor of its own";
  });
  ASSERT_NE(row, rows.end());
  test::HostileRepo repo;
  row->apply(repo);
  test::write_bytes(repo.root() / "mod/untracked.txt", "u\n");
  repo.clear_markers();
  GitStatus g;
  refresh_git_status(g, repo.root());
  EXPECT_TRUE(std::any_of(g.unstaged.begin(), g.unstaged.end(), [](const GitFileEntry& e) {
    return e.rel_path == "mod" && e.status == GitFileStatus::Modified;
  }));
  EXPECT_EQ(repo.markers(), std::vector<std::string>{});
  // Plain git does run them.
  test::run_shell_anyway("git status --porcelain", repo.root());
  EXPECT_FALSE(repo.markers().empty());
}

}  // namespace
}  // namespace tarn
