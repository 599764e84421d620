// The branch switcher's filter and selection, and switching to a remote-tracking name in a real
// git repository.
#include "git/git_branches.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "git/git_runner.h"
#include "support/fixtures.h"
#include "support/scoped_locale.h"

namespace tarn::test {
namespace {

TEST(BranchFilter, TrimmedCaseBlindSubstringInListOrder) {
  const std::vector<BranchName> names = {{"main", false}, {"feature", false}, {"origin/main", true}, {"Maint", false}};
  struct Case {
    std::string filter;
    std::vector<std::string> shown;
  } cases[] = {
      {"", {"main", "feature", "origin/main", "Maint"}},
      {"  MA ", {"main", "origin/main", "Maint"}},
      {"origin/", {"origin/main"}},
      {"+", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const BranchName* n : filter_branches(names, c.filter)) got.push_back(n->name);
    EXPECT_EQ(got, c.shown) << "'" << c.filter << "'";
  }
}

// The user's locale has no say: under Turkish rules "I" would lower to a dotless "ı".
TEST(BranchFilter, TheUsersLocaleChangesNothing) {
  const std::vector<BranchName> names = {{"INI-parser", false}, {"origin/fix-ini", true}, {"\u0130zmir", false}};
  ScopedUserLocale turkish("tr_TR", "tr_TR.UTF-8");
  for (const char* filter : {"ini", "INI", "Ini"}) {
    std::vector<std::string> got;
    for (const BranchName* n : filter_branches(names, filter)) got.push_back(n->name);
    EXPECT_EQ(got, (std::vector<std::string>{"INI-parser", "origin/fix-ini"})) << filter;
  }
  ASSERT_EQ(filter_branches(names, "\u0130Z").size(), 1u);
  EXPECT_EQ(filter_branches(names, "\u0130Z")[0]->name, "\u0130zmir");
}

TEST(BranchFilter, SelectionStaysInsideTheList) {
  size_t selected = 0;
  for (int i = 0; i < 4; ++i) step_branch_selection(selected, 3, true, false);
  EXPECT_EQ(selected, 2u);
  for (int i = 0; i < 4; ++i) step_branch_selection(selected, 3, false, true);
  EXPECT_EQ(selected, 0u);
  // A list narrowed below the selection: Down comes back to its last name.
  selected = 5;
  step_branch_selection(selected, 2, true, false);
  EXPECT_EQ(selected, 1u);
  step_branch_selection(selected, 0, true, false);
  EXPECT_EQ(selected, 1u);
}

TEST(BranchLabel, OnlyOriginsRemoteTrackingBranchesReadRemote) {
  EXPECT_TRUE(shows_remote_label({"origin/main", true}));
  EXPECT_TRUE(shows_remote_label({"origin/feature/x", true}));
  EXPECT_FALSE(shows_remote_label({"upstream/main", true}));
  EXPECT_FALSE(shows_remote_label({"originals/main", true}));
  EXPECT_FALSE(shows_remote_label({"main", false}));
  // A local branch named like one of origin's is still local.
  EXPECT_FALSE(shows_remote_label({"origin/main", false}));
}

TEST(BranchGit, SwitchToARemoteTrackingNameCreatesTheLocalBranch) {
  TempDir origin, clone;
  init_git_repo(origin.path());
  origin.write("a", "a\n");
  run_ok({"git", "add", "-A"}, origin.path());
  run_ok({"git", "commit", "-q", "-m", "init"}, origin.path());
  run_ok({"git", "branch", "feat"}, origin.path());
  run_ok({"git", "clone", "-q", origin.path().string(), (clone / "c").string()});
  EXPECT_TRUE(git_switch_branch(clone / "c", "feat").ok());
  std::string out = run_ok({"git", "rev-parse", "--abbrev-ref", "HEAD"}, clone / "c");
  EXPECT_EQ(out, "feat\n");
}

// A repository with more branch names than the listing holds (5000 names of 4 KiB each, about
// 20 MiB): the switcher gets the whole names before the limit, in order, and is told the rest is
// left out.
TEST(BranchGit, AListPastItsLimitKeepsTheWholeNamesBeforeItAndSaysSo) {
  TempDir repo;
  init_git_repo(repo.path());
  repo.write("a", "a\n");
  run_ok({"git", "add", "-A"}, repo.path());
  run_ok({"git", "commit", "-q", "-m", "init"}, repo.path());
  const std::string head = git_output(repo.path(), {"rev-parse", "HEAD"});
  const std::string tail(4000, 'n');
  std::string packed = "# pack-refs with: peeled fully-peeled sorted \n";
  char number[8];
  for (int i = 0; i < 5000; ++i) {
    std::snprintf(number, sizeof number, "%05d", i);
    packed += head + " refs/heads/b" + number + "-" + tail + "\n";
  }
  repo.write(".git/packed-refs", packed);

  auto listed = git_list_branches(repo.path());
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(listed->cut_notice, "Branch list cut at 16 MiB: the rest is not shown");
  const size_t count = listed->branches.size();
  EXPECT_GT(count, 3000u);
  EXPECT_LT(count, 5000u);
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(number, sizeof number, "%05zu", i);
    ASSERT_EQ(listed->branches[i].name, std::string("b") + number + "-" + tail) << i;
  }

  // Within the limit the list is whole and says nothing.
  std::filesystem::remove(repo / ".git/packed-refs");
  listed = git_list_branches(repo.path());
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(listed->cut_notice, "");
  EXPECT_EQ(listed->branches, (std::vector<BranchName>{{"main", false}}));
}

}  // namespace
}  // namespace tarn::test
