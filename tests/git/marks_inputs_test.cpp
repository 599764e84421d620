// What the change bars read, in real repositories of each layout git finds from a project
// folder (a `.git` folder, a project folder below the top, a linked work tree, a submodule, a
// folder reached through a link, an empty `.git` folder above which the repository lies) and in
// a folder that is no repository: the fingerprint stays while nothing git reads changes, and
// moves when the saved file, the index or the layout does.
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "core/process.h"
#include "git/marks_inputs.h"
#include "support/fixtures.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using test::run_ok;
using test::TempDir;

void git(const fs::path& cwd, std::vector<std::string> args) {
  args.insert(args.begin(), "git");
  run_ok(args, cwd);
}

// A repository at `dir` with `files` committed.
void committed_repo(const TempDir& t, const std::string& dir, const std::vector<std::string>& files) {
  fs::create_directories(t / dir);
  test::init_git_repo(t / dir);
  for (const std::string& f : files) t.write(dir + "/" + f, "one\ntwo\n");
  git(t / dir, {"add", "-A"});
  git(t / dir, {"commit", "-q", "-m", "init"});
}

struct Layout {
  const char* name;
  // Makes the layout in the folder; returns the project folder, the file below it, and the
  // folder to run `git add` in for that file.
  std::function<void(const TempDir&)> make;
  std::string root;
  std::string relative;
  std::string work_tree;
};

const Layout LAYOUTS[] = {
    {"a .git folder", [](const TempDir& t) { committed_repo(t, "repo", {"src/f.txt"}); }, "repo", "src/f.txt",
     "repo"},
    {"a project folder below the top", [](const TempDir& t) { committed_repo(t, "repo", {"src/f.txt"}); },
     "repo/src", "f.txt", "repo"},
    {"a linked work tree",
     [](const TempDir& t) {
       committed_repo(t, "main", {"f.txt"});
       git(t / "main", {"worktree", "add", "-q", "-b", "side", (t / "wt").string()});
     },
     "wt", "f.txt", "wt"},
    {"a submodule",
     [](const TempDir& t) {
       committed_repo(t, "lib", {"f.txt"});
       committed_repo(t, "super", {"top.txt"});
       git(t / "super", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", (t / "lib").string(), "sub"});
     },
     "super/sub", "f.txt", "super/sub"},
    // Git starts from the folder the link leads to: no repository lies above the link itself.
    {"a folder reached through a link",
     [](const TempDir& t) {
       committed_repo(t, "repo", {"sub/f.txt"});
       fs::create_directories(t / "elsewhere");
       fs::create_directory_symlink(t / "repo/sub", t / "elsewhere/link");
     },
     "elsewhere/link", "f.txt", "repo"},
    {"an empty .git folder above which the repository lies",
     [](const TempDir& t) {
       committed_repo(t, "repo", {"inner/f.txt"});
       fs::create_directories(t / "repo/inner/.git");
     },
     "repo/inner", "f.txt", "repo/inner"},
};

class MarksInputs : public ::testing::TestWithParam<Layout> {};

TEST_P(MarksInputs, MoveOnlyWithTheFileTheIndexOrTheLayout) {
  const Layout& layout = GetParam();
  TempDir t;
  layout.make(t);
  const fs::path root = t / layout.root;
  const fs::path file = root / layout.relative;
  const std::string rest = git_marks_inputs(root, layout.relative);
  EXPECT_EQ(git_marks_inputs(root, layout.relative), rest);

  // Other files written in the work tree and the project folder, and git reading the
  // repository as the editor's own status read does (no optional locks): nothing git reads
  // for the bars.
  t.write(layout.root + "/other.txt", "x\n");
  t.write(layout.root + "/new/deeper.txt", "x\n");
  run_ok({"env", "GIT_OPTIONAL_LOCKS=0", "git", "status", "--porcelain"}, root);
  run_ok({"git", "log", "--oneline"}, root);
  EXPECT_EQ(git_marks_inputs(root, layout.relative), rest);

  // The file saved: another size and time.
  t.write((fs::path(layout.root) / layout.relative).string(), "one\ntwo\nthree\n");
  const std::string saved = git_marks_inputs(root, layout.relative);
  EXPECT_NE(saved, rest);
  EXPECT_EQ(git_marks_inputs(root, layout.relative), saved);

  // Staged from a terminal: the index changes.
  git(t / layout.work_tree, {"add", "--", fs::relative(file, t / layout.work_tree).string()});
  const std::string staged = git_marks_inputs(root, layout.relative);
  EXPECT_NE(staged, saved);
  EXPECT_EQ(git_marks_inputs(root, layout.relative), staged);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, MarksInputs, ::testing::ValuesIn(LAYOUTS),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           std::string name;
                           for (char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

// A folder that is no repository: its files do not count, a repository made in it or above it
// does.
TEST(MarksInputsOutsideARepository, MoveOnlyWhenARepositoryAppears) {
  for (const char* where : {"plain", "", "plain/deeper"}) {
    SCOPED_TRACE(where);
    TempDir t;
    const fs::path folder = t / "plain/deeper";
    const fs::path file = t.write("plain/deeper/f.txt", "one\n");
    ProcessRequest probe;
    probe.argv = {"git", "rev-parse", "--git-dir"};
    probe.working_dir = folder;
    if (run_process(probe)->success()) GTEST_SKIP() << "the temporary folder lies inside a repository";

    const std::string before = git_marks_inputs(folder, "f.txt");
    t.write("plain/deeper/f.txt", "one\ntwo\n");
    t.write("plain/other.txt", "x\n");
    EXPECT_EQ(git_marks_inputs(folder, "f.txt"), before);

    fs::path made = t.path() / where;
    test::init_git_repo(made);
    const std::string after = git_marks_inputs(folder, "f.txt");
    EXPECT_NE(after, before);
    // Now in a repository, the file counts.
    t.write("plain/deeper/f.txt", "one\ntwo\nthree\n");
    EXPECT_NE(git_marks_inputs(folder, "f.txt"), after);
  }
}

}  // namespace
}  // namespace tarn
