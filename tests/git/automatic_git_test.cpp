// The git commands Tarn runs by itself (status, branch listing, change bars, the diff shown for a
// file, the prefix of a project inside a repository) in a repository whose configuration names
// programs: an fsmonitor hook, a pager, an external diff, a text conversion and a diff command
// (through .gitattributes), clean / process filters named from .git/info/attributes, a hooks
// folder and aliases named like the commands we run. Each program leaves a marker when it
// runs: none may appear, and the user's own commit runs exactly the hooks the repository asks for.
// Then the table of tests/support/hostile_repo.h, one repository per way git can be made to run
// a program (each proven live with plain git), and all of them at once; and how the overrides
// reach git.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <filesystem>

#include "git/git_branches.h"
#include "git/diff_file.h"
#include "git/git_marks.h"
#include "git/git_ops.h"
#include "git/git_runner.h"
#include "support/fixtures.h"
#include "support/hostile_repo.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::run_ok;
using test::TempDir;

// The commands Tarn's automatic runs start git with; an alias of each must stay unused.
const char* const OUR_COMMANDS[] = {"status", "diff", "config", "rev-parse", "cat-file", "for-each-ref", "commit"};

class ProgramNamingRepo : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.path() / "repo";
    fs::create_directories(root);
    test::init_git_repo(root);
    file = dir.write("repo/src/f.txt", "1\n2\n3\n4\n5\n");
    dir.write("repo/other.txt", "other\n");
    // In the tree, as a cloned repository would bring it.
    dir.write("repo/.gitattributes", "*.txt diff=conv\n");
    run_ok({"git", "add", "-A"}, root);
    run_ok({"git", "commit", "-q", "-m", "init"}, root);
    dir.write("repo/.git/info/attributes", "*.txt filter=evil diff=conv\nother.txt filter=dotted.name\n");
    std::vector<std::pair<std::string, std::string>> config = {
        {"core.fsmonitor", script("fsmonitor")},
        {"core.pager", script("pager")},
        {"pager.status", script("status-pager")},
        {"pager.diff", script("diff-pager")},
        {"diff.external", script("external-diff")},
        {"diff.conv.textconv", script("textconv")},
        {"diff.conv.command", script("diff-command")},
        {"filter.evil.clean", script("clean")},
        {"filter.evil.smudge", script("smudge")},
        {"filter.evil.required", "true"},
        {"filter.dotted.name.process", script("process")},
        {"filter.dotted.name.required", "true"},
        {"core.hooksPath", (dir.path() / "hooks").string()},
    };
    for (const char* command : OUR_COMMANDS) config.emplace_back(std::string("alias.") + command, "!" + script(std::string("alias-") + command));
    for (const auto& [key, value] : config) run_ok({"git", "config", key, value}, root);
    for (const char* hook : {"pre-commit", "prepare-commit-msg", "commit-msg", "post-commit", "post-index-change",
                             "post-checkout", "reference-transaction", "pre-auto-gc"})
      script(hook, "hooks/" + std::string(hook));
  }
  // A program that leaves "ran-<name>" beside the repository; outside the work tree, so it never
  // shows in the status. It passes its input (or the file it is given) through.
  std::string script(const std::string& name, std::string where = {}) {
    if (where.empty()) where = "tools/" + name + ".sh";
    fs::path marker = dir.path() / ("ran-" + name);
    fs::path path = dir.write(where, "#!/bin/sh\ntouch '" + marker.string() +
                                         "'\nif [ -f \"$1\" ]; then cat \"$1\"; else cat; fi\n");
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    return path.string();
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
    std::sort(found.begin(), found.end());
    return found;
  }
  void clear_markers() {
    for (const std::string& m : markers()) fs::remove(dir.path() / m);
  }
  TempDir dir;
  fs::path root, file;
};

TEST_F(ProgramNamingRepo, AutomaticCommandsRunNothingTheRepositoryNames) {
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

  // The diff shown for a file: git's own diff of the stored bytes, no program of the repository.
  std::vector<DiffLine> rows = git_diff_file(root, "src/f.txt").lines;
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const DiffLine& r) {
    return r.kind == DiffLineKind::Added && r.text == "two";
  })) << rows.size() << " rows";

  // A project folder inside the repository asks git for its prefix.
  GitStatus inner;
  refresh_git_status(inner, root / "src");
  ASSERT_EQ(inner.unstaged.size(), 1u);
  auto prefix = git_prefix(root / "src");
  ASSERT_TRUE(prefix) << prefix.error();
  EXPECT_EQ(*prefix, "src/");

  EXPECT_EQ(markers(), std::vector<std::string>{});

  // The same configuration does run its programs for a plain git (the setup means what it says).
  ProcessRequest plain;
  plain.working_dir = root;
  for (auto argv : std::vector<std::vector<std::string>>{{"git", "status", "--porcelain"},
                                                         {"git", "diff", "--", "src/f.txt"},
                                                         {"git", "diff", "--no-ext-diff", "--", "src/f.txt"}}) {
    plain.argv = argv;
    (void)run_process(plain);
  }
  // (The driver's own command wins over diff.external; the pager needs a terminal.)
  const std::vector<std::string> ran = markers();
  for (const char* program : {"ran-clean", "ran-diff-command", "ran-fsmonitor", "ran-process", "ran-textconv"})
    EXPECT_NE(std::find(ran.begin(), ran.end(), program), ran.end()) << program;
}

TEST_F(ProgramNamingRepo, OnlyTheUsersCommitRunsTheHooksTheyAskedFor) {
  // The test's process filter speaks no filter protocol: a real one would, so it may not fail
  // the user's staging.
  run_ok({"git", "config", "filter.dotted.name.required", "false"}, root);
  touch_work_tree();
  GitStatus status;
  refresh_git_status(status, root);
  ASSERT_EQ(status.unstaged.size(), 1u);
  EXPECT_EQ(markers(), std::vector<std::string>{});

  // Staging and committing are the user's own git runs: the repository's hooks and filters are
  // what they asked for, and they run; no alias stands in for the command.
  ASSERT_TRUE(git_stage_file(root, "src/f.txt"));
  auto committed = git_commit(root, "change two");
  ASSERT_TRUE(committed) << committed.error();
  std::vector<std::string> ran = markers();
  for (const char* hook : {"ran-pre-commit", "ran-commit-msg", "ran-post-commit"})
    EXPECT_NE(std::find(ran.begin(), ran.end(), hook), ran.end()) << hook;
  for (const std::string& m : ran) EXPECT_FALSE(m.starts_with("ran-alias-")) << m;
  EXPECT_EQ(run_ok({"git", "log", "-1", "--format=%s"}, root), "change two\n");

  // Afterwards the automatic runs are as quiet as before.
  clear_markers();
  refresh_git_status(status, root);
  EXPECT_TRUE(status.unstaged.empty());
  (void)git_list_branches(root);
  (void)git_diff_file(root, "src/f.txt");
  EXPECT_EQ(markers(), std::vector<std::string>{});
}

// What Tarn reads by itself once a folder is open, through the functions its jobs call: the
// status (of the folder and of a folder inside the repository), the branch list, the change bars
// and the diff document of changed and unchanged files (and of the submodule, when there is one).
struct EditorReads {
  GitStatus status;
  std::vector<GitLineMark> changed_marks;  // f.txt's
  std::vector<DiffLine> changed_diff;
};

EditorReads read_as_the_editor_does(const fs::path& root) {
  EditorReads reads;
  refresh_git_status(reads.status, root);
  GitStatus inner;
  refresh_git_status(inner, root / "sub");
  (void)git_prefix(root / "sub");
  (void)git_list_branches(root);
  for (const char* rel : {"f.txt", "other.txt", "sub/g.txt"}) {
    Document doc;
    doc.path = root / rel;
    refresh_git_marks(doc, root);
    std::vector<DiffLine> rows = git_diff_file(root, rel).lines;
    if (rel == std::string_view("f.txt")) {
      reads.changed_marks = doc.git_marks;
      reads.changed_diff = std::move(rows);
    }
  }
  (void)git_diff_file(root, "mod");
  return reads;
}

// The reads saw f.txt's change: they ran, and git's built-in behaviour survived the overrides.
void expect_the_change_read(const EditorReads& reads) {
  EXPECT_TRUE(std::any_of(reads.status.unstaged.begin(), reads.status.unstaged.end(),
                          [](const GitFileEntry& e) { return e.rel_path == "f.txt"; }))
      << "the status was not read";
  EXPECT_EQ(reads.changed_marks, (std::vector<GitLineMark>{{2, 1, GitLineKind::Modified}}));
  EXPECT_TRUE(std::any_of(reads.changed_diff.begin(), reads.changed_diff.end(), [](const DiffLine& r) {
    return r.kind == DiffLineKind::Added && r.text == "two";
  })) << reads.changed_diff.size() << " diff rows";
}

// One case per row of the table, each in a repository of its own.
class HostileRepository : public ::testing::TestWithParam<size_t> {};

TEST_P(HostileRepository, NoAutomaticReadRunsTheProgramItNames) {
  const test::HostileSetting& row = test::hostile_settings()[GetParam()];
  SCOPED_TRACE(row.name);
  test::HostileRepo repo;
  row.apply(repo);
  repo.clear_markers();
  expect_the_change_read(read_as_the_editor_does(repo.root()));
  EXPECT_EQ(repo.markers(), std::vector<std::string>{});
  if (row.proof.empty()) return;
  // Plain git does run the program: the row sets up what it says.
  test::run_shell_anyway(row.proof, repo.root());
  EXPECT_FALSE(repo.markers().empty()) << "plain git ran nothing for: " << row.proof;
}

// The row's name in letters and digits, as a test name.
std::string row_test_name(const ::testing::TestParamInfo<size_t>& info) {
  std::string name;
  bool upper = true;
  for (char c : std::string(test::hostile_settings()[info.param].name)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EverySetting, HostileRepository,
                         ::testing::Range<size_t>(0, test::hostile_settings().size()), row_test_name);

TEST(HostileRepositories, EverySettingAtOnce) {
  test::HostileRepo repo;
  test::apply_every_hostile_setting(repo);
  repo.clear_markers();
  expect_the_change_read(read_as_the_editor_does(repo.root()));
  EXPECT_EQ(repo.markers(), std::vector<std::string>{});
}

// A configuration naming more filters than the listing holds: one past the limit could not be
// switched off, so the reads that would meet it are not run, and say so.
TEST(AutomaticGit, MoreFilterNamesThanTheListingHoldsRunsNoRead) {
  TempDir dir;
  test::init_git_repo(dir.path());
  const fs::path file = dir.write("f.txt", "1\n");
  run_ok({"git", "add", "-A"}, dir.path());
  run_ok({"git", "commit", "-q", "-m", "init"}, dir.path());
  const fs::path marker = dir.path() / "ran-filter";
  const fs::path program = dir.write("tools/clean", "#!/bin/sh\ntouch '" + marker.string() + "'\ncat\n");
  fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
  const std::string pad(60, 'p');
  std::string config = test::read_file(dir.path() / ".git/config");
  char name[8];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(name, sizeof name, "%05d", i);
    config += std::string("[filter \"n") + name + pad + "\"]\n\tclean = " + program.string() + "\n";
  }
  test::write_bytes(dir.path() / ".git/config", config);
  dir.write(".git/info/attributes", "* filter=n19999" + pad + "\n");
  dir.write("f.txt", "2\n");
  fs::last_write_time(file, fs::last_write_time(file) + 10s);
  test::run_shell_anyway("git status --porcelain", dir.path());
  ASSERT_TRUE(fs::exists(marker)) << "plain git ran no filter";
  fs::remove(marker);

  auto filters = background_filter_settings(dir.path());
  ASSERT_FALSE(filters);
  EXPECT_EQ(filters.error(), "git named filters past 1 MiB");
  GitStatus status;
  refresh_git_status(status, dir.path());
  EXPECT_TRUE(status.unstaged.empty());
  EXPECT_EQ(status.cut_notice, "Git status not read: git named filters past 1 MiB");
  const FileDiff diff = git_diff_file(dir.path(), "f.txt");
  EXPECT_TRUE(diff.lines.empty());
  EXPECT_EQ(diff.cut_notice, "Diff not read: git named filters past 1 MiB");
  EXPECT_FALSE(fs::exists(marker));
}

TEST(AutomaticGit, FilterListingNeutralisesEveryDriver) {
  using namespace std::string_literals;
  // `git config --null --get-regexp` output: key, line feed, value, NUL (a key without a value
  // ends at the NUL).
  const std::string listing =
      "filter.lfs.clean\ngit-lfs clean -- %f\0"
      "filter.lfs.smudge\ngit-lfs smudge -- %f\0"
      "filter.lfs.required\ntrue\0"
      "filter.x=y.clean\nsh -c 'touch MARK; cat'\0"
      "filter.a.b=c.d.process\nx\0"
      "filter.noval.clean\0"
      "filter.v.clean\nline one\nfilter.in.value.clean x\0"
      "filter..clean\nx\0"
      "filterx.y.clean\nz\0"s;
  auto off = [](const std::string& name) {
    return std::vector<GitSetting>{{"filter." + name + ".clean", ""},
                                   {"filter." + name + ".smudge", ""},
                                   {"filter." + name + ".process", ""},
                                   {"filter." + name + ".required", "false"}};
  };
  std::vector<GitSetting> expected;
  for (const char* name : {"lfs", "x=y", "a.b=c.d", "noval", "v"}) {
    const std::vector<GitSetting> one = off(name);
    expected.insert(expected.end(), one.begin(), one.end());
  }
  EXPECT_EQ(filter_neutralising_settings(listing), expected);
  EXPECT_TRUE(filter_neutralising_settings("").empty());
}

// The settings of a background run reach git whole, whatever their names hold: git itself reads
// back what it was given.
TEST(AutomaticGit, BackgroundSettingsReachGitUnsplit) {
  using namespace std::string_literals;
  TempDir dir;
  test::init_git_repo(dir.path());
  const std::vector<GitSetting> settings = {{"filter.x=y.clean", ""}, {"filter.a.b=c.d.required", "false"}};
  auto out = run_git(dir.path(), {"config", "--null", "--get-regexp", "^filter\\."}, GitMode::Background, settings);
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(out->out, "filter.x=y.clean\n\0filter.a.b=c.d.required\nfalse\0"s);
  // The fixed overrides come with them.
  auto hooks = run_git(dir.path(), {"config", "--get", "core.hooksPath"}, GitMode::Background);
  ASSERT_TRUE(hooks) << hooks.error();
  EXPECT_EQ(hooks->out, "/dev/null\n");
  // A user's run is git as it is.
  EXPECT_FALSE(run_git(dir.path(), {"config", "--get", "core.hooksPath"}));
}

}  // namespace
}  // namespace tarn
