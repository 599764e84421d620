// The git commands Tarn runs by itself (status, branch listing, change bars) in a repository whose
// configuration names programs: an fsmonitor hook and clean / process filters named from
// .git/info/attributes. Each program leaves a marker when it runs; none may appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "window/branch_actions.h"
#include "git/git_marks.h"
#include "git/git_ops.h"
#include "git/git_runner.h"
#include "support/fixtures.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::run_ok;
using test::TempDir;

class HostileRepo : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.path() / "repo";
    fs::create_directories(root);
    test::init_git_repo(root);
    file = dir.write("repo/src/f.txt", "1\n2\n3\n4\n5\n");
    dir.write("repo/other.txt", "other\n");
    run_ok({"git", "add", "-A"}, root);
    run_ok({"git", "commit", "-q", "-m", "init"}, root);
    // The programs live outside the work tree, so they never show in the status.
    auto script = [&](const std::string& name) {
      fs::path marker = dir.path() / ("ran-" + name);
      fs::path path = dir.write("tools/" + name + ".sh", "#!/bin/sh\ntouch '" + marker.string() + "'\ncat\n");
      fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
      return path.string();
    };
    dir.write("repo/.git/info/attributes", "*.txt filter=evil\nother.txt filter=dotted.name\n");
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"core.fsmonitor", script("fsmonitor")},
             {"filter.evil.clean", script("clean")},
             {"filter.evil.required", "true"},
             {"filter.dotted.name.process", script("process")},
             {"filter.dotted.name.required", "true"},
         })
      run_ok({"git", "config", key, value}, root);
  }
  // Unchanged content with a newer time and a changed file: status must look at their bytes.
  void touch_work_tree() {
    dir.write("repo/src/f.txt", "1\ntwo\n3\n4\n5\n");
    fs::last_write_time(root / "other.txt", fs::last_write_time(root / "other.txt") + 10s);
    fs::last_write_time(file, fs::last_write_time(file) + 10s);
  }
  std::vector<std::string> markers() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("ran-")) found.push_back(e.path().filename().string());
    return found;
  }
  TempDir dir;
  fs::path root, file;
};

TEST_F(HostileRepo, StatusBranchesAndChangeBarsRunNothingTheRepositoryNames) {
  touch_work_tree();
  GitStatus status;
  refresh_git_status(status, root);
  EXPECT_EQ(status.branch, "main");
  ASSERT_EQ(status.unstaged.size(), 1u);
  EXPECT_EQ(status.unstaged[0].rel_path, "src/f.txt");

  auto branches = git_list_branches(root);
  ASSERT_TRUE(branches) << branches.error();
  EXPECT_EQ(branches->branches, (std::vector<BranchName>{{"main", false}}));

  Document doc;
  doc.path = file;
  refresh_git_marks(doc, root);
  EXPECT_EQ(doc.git_marks, (std::vector<GitLineMark>{{2, 1, GitLineKind::Modified}}));
  EXPECT_EQ(markers(), std::vector<std::string>{});

  // The same configuration does run its programs for a plain git (the setup means what it says).
  ProcessRequest plain;
  plain.argv = {"git", "status", "--porcelain"};
  plain.working_dir = root;
  (void)run_process(plain);
  plain.argv = {"git", "diff", "--", "src/f.txt"};
  (void)run_process(plain);
  auto ran = markers();
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(ran, (std::vector<std::string>{"ran-clean", "ran-fsmonitor", "ran-process"}));
}

TEST(AutomaticGit, FilterListingNeutralisesEveryDriver) {
  const std::string listing =
      "filter.lfs.clean git-lfs clean -- %f\n"
      "filter.lfs.smudge git-lfs smudge -- %f\n"
      "filter.lfs.process git-lfs filter-process\n"
      "filter.lfs.required true\n"
      "filter.a.b.c.clean x\n"
      "filter.noval.clean\n"
      "filter..clean x\n"
      "filterx.y.clean z\n";
  const std::vector<std::string> expected = {
      "-c", "filter.lfs.clean=",   "-c", "filter.lfs.process=",   "-c", "filter.lfs.required=false",
      "-c", "filter.a.b.c.clean=", "-c", "filter.a.b.c.process=", "-c", "filter.a.b.c.required=false",
      "-c", "filter.noval.clean=", "-c", "filter.noval.process=", "-c", "filter.noval.required=false",
  };
  EXPECT_EQ(filter_neutralising_args(listing), expected);
  EXPECT_TRUE(filter_neutralising_args("").empty());
}

}  // namespace
}  // namespace tarn
