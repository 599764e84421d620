// Creating and switching branches from the branch switcher, in a real git repository: the
// outcomes on the status line, and that a branch name is never taken as an option or a path.
#include "window/git_panel_actions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "git/git_branches.h"
#include "git/git_runner.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

struct Branches : ::testing::Test {
  TempDir dir;
  AppState app = make_test_app();
  void SetUp() override {
    init_git_repo(dir.path());
    dir.write("README", "readme\n");
    dir.write("notes", "notes\n");
    run_ok({"git", "add", "-A"}, dir.path());
    run_ok({"git", "commit", "-q", "-m", "init"}, dir.path());
    app.root = dir.path();
    app.git_panel.branch_switcher_open = true;
  }
  std::string current_branch() {
    std::string out = run_ok({"git", "rev-parse", "--abbrev-ref", "HEAD"}, dir.path());
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
};

TEST_F(Branches, CreateTrimsTheNameAndSwitches) {
  app.tree_cache[PathKey(dir.path())] = {};
  act_on_branch_switcher(app, std::string("  feature/x \t"), std::nullopt, false);
  EXPECT_EQ(app.status_message, "Created and switched to new branch 'feature/x'");
  EXPECT_EQ(current_branch(), "feature/x");
  EXPECT_EQ(app.git.branch, std::optional<std::string>("feature/x"));
  EXPECT_TRUE(app.tree_cache.empty());
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
}

TEST_F(Branches, CreateFailures) {
  struct Case {
    std::string name;
    std::string message_start;
  } cases[] = {
      {"", "Failed to create branch: Branch name cannot be empty"},
      {"   ", "Failed to create branch: Branch name cannot be empty"},
      {"main", "Failed to create branch: fatal: a branch named 'main' already exists"},
      // Options must stay names: git refuses them as branch names.
      {"-f", "Failed to create branch: fatal: '-f' is not a valid branch name"},
      {"--orphan", "Failed to create branch: fatal: '--orphan' is not a valid branch name"},
      {"bad..name", "Failed to create branch: fatal: 'bad..name' is not a valid branch name"},
  };
  for (const auto& c : cases) {
    app.git_panel.branch_switcher_open = true;
    act_on_branch_switcher(app, c.name, std::nullopt, false);
    EXPECT_EQ(app.status_message.rfind(c.message_start, 0), 0u) << c.name << " -> " << app.status_message;
    EXPECT_FALSE(app.git_panel.branch_switcher_open);
    EXPECT_EQ(current_branch(), "main") << c.name;
  }
}

TEST_F(Branches, SwitchToAnExistingBranch) {
  run_ok({"git", "branch", "other"}, dir.path());
  act_on_branch_switcher(app, std::nullopt, std::string("other"), false);
  EXPECT_EQ(app.status_message, "Switched to branch 'other'");
  EXPECT_EQ(current_branch(), "other");
  EXPECT_EQ(app.git.branch, std::optional<std::string>("other"));
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
}

TEST_F(Branches, SwitchToAMissingBranchReportsGitsText) {
  act_on_branch_switcher(app, std::nullopt, std::string("nosuch"), false);
  EXPECT_EQ(app.status_message.rfind("Failed to switch branch: ", 0), 0u) << app.status_message;
  EXPECT_NE(app.status_message.find("nosuch"), std::string::npos);
  EXPECT_EQ(current_branch(), "main");
}

TEST_F(Branches, SwitchNeverRestoresAFileOfThatName) {
  // Without "--", `git checkout notes` would throw away the edit of the file "notes".
  dir.write("notes", "my unsaved work\n");
  act_on_branch_switcher(app, std::nullopt, std::string("notes"), false);
  EXPECT_EQ(app.status_message.rfind("Failed to switch branch: ", 0), 0u) << app.status_message;
  EXPECT_EQ(read_file(dir / "notes"), "my unsaved work\n");
}

TEST_F(Branches, SwitchNeverTakesTheNameAsAnOption) {
  // `git checkout -f` would discard every local change.
  dir.write("README", "local change\n");
  for (std::string name : {"-f", "--force", "-", "--"}) {
    app.git_panel.branch_switcher_open = true;
    act_on_branch_switcher(app, std::nullopt, name, false);
    EXPECT_EQ(app.status_message.rfind("Failed to switch branch: ", 0), 0u) << name << " -> " << app.status_message;
    EXPECT_EQ(read_file(dir / "README"), "local change\n") << name;
    EXPECT_EQ(current_branch(), "main");
  }
}

TEST_F(Branches, CreateComesBeforeSwitchAndSwitchBeforeClose) {
  run_ok({"git", "branch", "other"}, dir.path());
  act_on_branch_switcher(app, std::string("made"), std::string("other"), true);
  EXPECT_EQ(current_branch(), "made");
  app.git_panel.branch_switcher_open = true;
  act_on_branch_switcher(app, std::nullopt, std::nullopt, false);
  EXPECT_TRUE(app.git_panel.branch_switcher_open);
  act_on_branch_switcher(app, std::nullopt, std::nullopt, true);
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
}

TEST_F(Branches, WithoutAProjectOnlyTheWindowCloses) {
  app.root.reset();
  app.status_message = "before";
  act_on_branch_switcher(app, std::string("x"), std::nullopt, false);
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
  EXPECT_EQ(app.status_message, "before");
  app.git_panel.branch_switcher_open = true;
  act_on_branch_switcher(app, std::nullopt, std::string("main"), false);
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
  EXPECT_EQ(app.status_message, "before");
}

TEST_F(Branches, ListHoldsEveryLocalBranchAndNoDetachedHead) {
  // Names with characters a line-based reading would mangle: non-breaking space, quotes, dots.
  const std::vector<std::string> made = {"a\xc2\xa0" "b", "feat/x", "it's", "v1.2"};
  for (const auto& name : made) run_ok({"git", "branch", name}, dir.path());
  std::vector<std::string> sorted = made;
  sorted.push_back("main");
  std::sort(sorted.begin(), sorted.end());
  std::vector<BranchName> expected;
  for (const auto& name : sorted) expected.push_back(BranchName{name, false});
  auto listed = git_list_branches(dir.path());
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(listed->branches, expected);
  EXPECT_EQ(listed->current, std::optional<std::string>("main"));
  // On a detached HEAD the list is the same: "(HEAD detached at ...)" is not a branch.
  run_ok({"git", "checkout", "-q", "--detach"}, dir.path());
  listed = git_list_branches(dir.path());
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(listed->branches, expected);
  EXPECT_EQ(listed->current, std::nullopt);
}

// A clone of a bare repository: the remote "origin" has main and feat, whose tip is a commit
// the clone's main does not have; a second remote "upstream" has its own branch.
struct RemoteBranches : Branches {
  TempDir remote_dir;
  std::filesystem::path bare, upstream;
  void SetUp() override {
    Branches::SetUp();
    run_ok({"git", "branch", "feat"}, dir.path());
    run_ok({"git", "checkout", "-q", "feat"}, dir.path());
    dir.write("feat.txt", "feat\n");
    run_ok({"git", "add", "-A"}, dir.path());
    run_ok({"git", "commit", "-q", "-m", "feat"}, dir.path());
    run_ok({"git", "checkout", "-q", "main"}, dir.path());
    bare = remote_dir / "origin.git";
    upstream = remote_dir / "upstream.git";
    run_ok({"git", "clone", "-q", "--bare", dir.path().string(), bare.string()});
    run_ok({"git", "clone", "-q", "--bare", dir.path().string(), upstream.string()});
    run_ok({"git", "branch", "-m", "feat", "other"}, upstream);
    // The project folder becomes a clone of the bare repository.
    std::filesystem::remove_all(dir.path());
    run_ok({"git", "clone", "-q", bare.string(), dir.path().string()});
    run_ok({"git", "config", "user.email", "test@example.com"}, dir.path());
    run_ok({"git", "config", "user.name", "Test"}, dir.path());
    run_ok({"git", "remote", "add", "upstream", upstream.string()}, dir.path());
    run_ok({"git", "fetch", "-q", "upstream"}, dir.path());
  }
};

TEST_F(RemoteBranches, ListHoldsRemoteTrackingBranchesButNoRemoteHead) {
  // The clone knows origin/HEAD (a symbolic ref), which git's short names call just "origin".
  ASSERT_NE(run_ok({"git", "symbolic-ref", "refs/remotes/origin/HEAD"}, dir.path()), "");
  auto listed = git_list_branches(dir.path());
  ASSERT_TRUE(listed.ok()) << listed.error();
  const std::vector<BranchName> expected = {{"main", false},         {"origin/feat", true}, {"origin/main", true},
                                            {"upstream/main", true}, {"upstream/other", true}};
  EXPECT_EQ(listed->branches, expected);
  EXPECT_EQ(listed->current, std::optional<std::string>("main"));
}

TEST_F(RemoteBranches, PickingARemoteBranchChecksItOutAsListedOnADetachedHead) {
  act_on_branch_switcher(app, std::nullopt, std::string("origin/feat"), false);
  EXPECT_EQ(app.status_message, "Switched to branch 'origin/feat'");
  EXPECT_FALSE(app.git_panel.branch_switcher_open);
  EXPECT_EQ(current_branch(), "HEAD");  // detached
  EXPECT_EQ(run_ok({"git", "rev-parse", "HEAD"}, dir.path()), run_ok({"git", "rev-parse", "origin/feat"}, dir.path()));
  EXPECT_TRUE(std::filesystem::exists(dir / "feat.txt"));
  EXPECT_EQ(app.git.branch, std::optional<std::string>("HEAD (no branch)"));  // as git status words it
  // No local branch was made, and the detached HEAD is not listed as one.
  auto listed = git_list_branches(dir.path());
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(listed->branches.front(), (BranchName{"main", false}));
  EXPECT_EQ(listed->branches.size(), 5u);
  EXPECT_EQ(listed->current, std::nullopt);
}

}  // namespace
}  // namespace tarn::test
