// Git status and the commit/push/pull wrappers, against real temporary repositories.
#include "git/git_ops.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace tarn {
namespace {

using test::run_ok;

class GitOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::init_git_repo(dir.path());
    dir.write("a.txt", "a\n");
    dir.write("old.txt", "old\n");
    dir.write("src/deep/b.rs", "b\n");
    run_ok({"git", "add", "-A"}, dir.path());
    run_ok({"git", "commit", "-qm", "first"}, dir.path());
  }
  GitFileStatus state_of(const GitStatus& g, const std::string& rel) {
    auto it = g.file_states.find(PathKey(dir.path() / rel));
    EXPECT_NE(it, g.file_states.end()) << rel;
    return it == g.file_states.end() ? GitFileStatus::Renamed : it->second;
  }
  test::TempDir dir;
};

TEST_F(GitOpsTest, StatusListsStagedUnstagedStatesAndChangedFolders) {
  run_ok({"git", "mv", "old.txt", "new.txt"}, dir.path());
  dir.write("a.txt", "changed\n");
  run_ok({"git", "add", "a.txt"}, dir.path());
  dir.write("a.txt", "changed twice\n");
  dir.write("src/deep/b.rs", "b changed\n");
  dir.write("fresh.txt", "untracked\n");

  GitStatus g;
  refresh_git_status(g, dir.path());
  EXPECT_EQ(g.branch, std::optional<std::string>("main"));
  ASSERT_EQ(g.staged.size(), 2u);
  EXPECT_EQ(g.staged[0].rel_path, "a.txt");
  EXPECT_EQ(g.staged[0].status, GitFileStatus::Modified);
  EXPECT_EQ(g.staged[1].rel_path, "new.txt");
  EXPECT_EQ(g.staged[1].status, GitFileStatus::Renamed);
  EXPECT_EQ(state_of(g, "a.txt"), GitFileStatus::Added);  // changed in the index
  EXPECT_EQ(state_of(g, "new.txt"), GitFileStatus::Added);
  EXPECT_EQ(state_of(g, "src/deep/b.rs"), GitFileStatus::Modified);
  EXPECT_EQ(state_of(g, "fresh.txt"), GitFileStatus::Untracked);
  EXPECT_TRUE(g.dirty_dirs.count(PathKey(dir.path() / "src")));
  EXPECT_TRUE(g.dirty_dirs.count(PathKey(dir.path() / "src/deep")));
  EXPECT_FALSE(g.dirty_dirs.count(PathKey(dir.path())));
}

TEST_F(GitOpsTest, NoRootOrNoRepositoryLeavesTheStatusEmpty) {
  GitStatus g;
  g.branch = "stale";
  refresh_git_status(g, std::nullopt);
  EXPECT_FALSE(g.branch);
  test::TempDir plain;
  refresh_git_status(g, plain.path());
  EXPECT_FALSE(g.branch);
  EXPECT_TRUE(g.staged.empty() && g.unstaged.empty() && g.file_states.empty());
}

TEST_F(GitOpsTest, CommitTrimsTheMessageAndRefusesABlankOne) {
  EXPECT_EQ(git_commit(dir.path(), " \n ").error(), "Commit message cannot be empty");
  dir.write("a.txt", "next\n");
  ASSERT_TRUE(git_stage_all(dir.path()).ok());
  auto done = git_commit(dir.path(), "  second\n\nbody  ");
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(run_ok({"git", "log", "-1", "--format=%B"}, dir.path()), "second\n\nbody\n\n");
  auto nothing = git_commit(dir.path(), "empty");
  EXPECT_FALSE(nothing.ok());
}

TEST_F(GitOpsTest, PushWithoutARemoteReportsGitsError) {
  auto r = git_push(dir.path());
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("fatal"), std::string::npos) << r.error();
}

TEST_F(GitOpsTest, PullFromAnUpToDateRemoteSaysSo) {
  test::TempDir clone;
  run_ok({"git", "clone", "-q", dir.path().string(), clone.path().string() + "/c"});
  auto r = git_pull(clone.path() / "c");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, "Already up to date.");
}

}  // namespace
}  // namespace tarn
