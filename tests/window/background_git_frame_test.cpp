// The change bars of a window at rest, in whole headless frames over minutes of simulated time
// (each frame finds its last refresh two seconds back), with the real git behind a `git` on PATH
// that writes a line for each start: with nothing changing no git starts and no job is left
// running after a frame; a save, a `git add` from outside and a `git init` each start one read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/document_edit.h"
#include "support/frame_driver.h"
#include "window/background.h"
#include "window/document_actions.h"
#include "window/project.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

class ChangeBarsAtRest : public ::testing::Test {
 protected:
  void SetUp() override {
    real_git = run_ok({"sh", "-c", "command -v git"});
    real_git.erase(real_git.find_last_not_of('\n') + 1);
    // Each start of git by the editor leaves its arguments in the log, one line per start.
    const fs::path shim = bin.write("git", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log_path().string() +
                                               "'\nexec '" + real_git + "' \"$@\"\n");
    fs::permissions(shim, fs::perms::owner_all);
    bin.write("starts.log", "");
    path.emplace("PATH", bin.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    ui.attach(app);
    ui.frame(app);  // the first frame builds the font atlas
    ui.frame(app);
    start_background_work(app);
  }
  void TearDown() override { stop_background_work(app); }

  fs::path log_path() const { return bin / "starts.log"; }
  void init_repo(const fs::path& dir) {
    git(dir, {"init", "-q", "-b", "main"});
    git(dir, {"config", "user.email", "test@example.com"});
    git(dir, {"config", "user.name", "Test"});
    git(dir, {"config", "commit.gpgsign", "false"});
  }
  // The test's own git runs (a commit, an add, an init) are not the editor's: not logged.
  void git(const fs::path& cwd, std::vector<std::string> args) {
    args.insert(args.begin(), real_git);
    run_ok(args, cwd);
  }
  // The git starts logged so far: all of them, or those whose arguments hold `word`
  // (READ: the first run of a change-bar read).
  size_t starts(const std::string& word = {}) const {
    const std::string log = read_file(log_path());
    size_t n = 0;
    for (size_t pos = 0, end; pos < log.size(); pos = end + 1) {
      end = log.find('\n', pos);
      if (end == std::string::npos) end = log.size();
      if (log.substr(pos, end - pos).find(word) != std::string::npos) ++n;
    }
    return n;
  }

  // The last starts logged, for a failure's message.
  std::string log_tail() const {
    const std::string log = read_file(log_path());
    size_t from = log.size() > 1 ? log.rfind('\n', log.size() - 2) : std::string::npos;
    for (int lines = 1; lines < 8 && from != std::string::npos && from > 0; ++lines) from = log.rfind('\n', from - 1);
    return "\nlast git starts:\n" + log.substr(from == std::string::npos ? 0 : from + 1);
  }

  // Runs frames until `done`, within a generous deadline.
  template <class F>
  bool frames_until(F done, seconds limit = 120s) {
    const auto end = steady_clock::now() + limit;
    while (!done()) {
      if (steady_clock::now() > end) return false;
      ui.frame(app);
      std::this_thread::sleep_for(2ms);  // the pace of an idle loop; the deadline is the limit
    }
    return true;
  }

  // Two seconds pass at rest: every refresh is due again, one frame runs, and whatever job it
  // started is answered and applied before the next tick. Returns whether the frame left a
  // change-bar read running (a job, whose answer would wake the loop).
  bool tick() {
    for (Document& doc : app.documents)
      if (doc.git_marks_refreshed) *doc.git_marks_refreshed -= 2s;
    ui.frame(app);
    const bool started = !app.background.marks_running.empty();
    EXPECT_TRUE(frames_until([&] { return background_idle(app); }));
    return started;
  }
  // `count` ticks; how many left a read running.
  int ticks(int count) {
    int started = 0;
    for (int i = 0; i < count; ++i) started += tick() ? 1 : 0;
    return started;
  }
  // Ticks until the document's bars are `marks` (at most `limit` ticks).
  bool ticks_until_marks(DocumentId id, const std::vector<GitLineMark>& marks, int limit = 20) {
    for (int i = 0; i < limit; ++i) {
      if (find_document(app, id)->git_marks == marks) return true;
      tick();
    }
    return find_document(app, id)->git_marks == marks;
  }

  TempDir bin;
  std::string real_git;
  std::optional<ScopedEnv> path;
  AppState app = make_test_app();
  HeadlessUi ui;
};

// Five minutes at rest per step: a long stretch in which the old refresh started git 150 times.
constexpr int REST_TICKS = 150;
const std::string READ = ":0:./";

TEST_F(ChangeBarsAtRest, ARepositoryIsReadOnceThenAgainOnlyAfterASaveOrAnIndexChange) {
  TempDir repo;
  init_repo(repo.path());
  repo.write("a.txt", "one\ntwo\n");
  git(repo.path(), {"add", "a.txt"});
  git(repo.path(), {"commit", "-q", "-m", "init"});
  repo.write("a.txt", "one\ntwo\nthree\n");

  set_project_root(app, repo.path());
  const DocumentId id = app.documents[open_file(app, repo / "a.txt")].id;
  ASSERT_TRUE(ticks_until_marks(id, {{3, 1, GitLineKind::Added}}));
  ASSERT_TRUE(frames_until([&] { return background_idle(app); }));
  EXPECT_EQ(starts(READ), 1u) << log_tail();

  // At rest: no git at all, and no job whose answer would wake the loop.
  size_t before = starts();
  EXPECT_EQ(ticks(REST_TICKS), 0);
  EXPECT_EQ(starts() - before, 0u) << log_tail();

  // A save changes the file: one read, and the bars follow it.
  Document& doc = *find_document(app, id);
  edit_document_text(doc, doc.text.size(), 0, "four\n");
  ASSERT_TRUE(save_document(app, id, false));
  before = starts(READ);
  ASSERT_TRUE(ticks_until_marks(id, {{3, 2, GitLineKind::Added}}));
  ticks(REST_TICKS);
  EXPECT_EQ(starts(READ) - before, 1u) << log_tail();

  // Staged from a terminal: the index changes and the bars go, after one read.
  before = starts(READ);
  git(repo.path(), {"add", "a.txt"});
  ASSERT_TRUE(ticks_until_marks(id, {}));
  ticks(REST_TICKS);
  EXPECT_EQ(starts(READ) - before, 1u) << log_tail();

  // And at rest again, nothing.
  before = starts();
  EXPECT_EQ(ticks(REST_TICKS), 0);
  EXPECT_EQ(starts() - before, 0u) << log_tail();
}

TEST_F(ChangeBarsAtRest, AFolderThatIsNoRepositoryAsksGitOnceUntilItBecomesOne) {
  TempDir outer;
  const fs::path folder = outer / "plain";
  fs::create_directories(folder);
  ProcessRequest probe;
  probe.argv = {real_git, "rev-parse", "--git-dir"};
  probe.working_dir = folder;
  if (run_process(probe)->success())
    GTEST_SKIP() << "the temporary folder lies inside a repository";
  const fs::path file = outer.write("plain/a.txt", "one\n");

  const size_t first = starts(READ);
  set_project_root(app, folder);
  const DocumentId id = app.documents[open_file(app, file)].id;
  ASSERT_TRUE(frames_until([&] { return background_idle(app); }));
  ticks(REST_TICKS);
  EXPECT_EQ(starts(READ) - first, 1u) << log_tail();

  // Saving a file of a folder that is no repository asks git nothing about it.
  Document& doc = *find_document(app, id);
  edit_document_text(doc, doc.text.size(), 0, "two\n");
  ASSERT_TRUE(save_document(app, id, false));
  size_t before = starts(READ);
  EXPECT_EQ(ticks(REST_TICKS), 0);
  EXPECT_EQ(starts(READ) - before, 0u) << log_tail();

  // `git init` makes it a repository: asked once (the file is not in it yet), then at rest.
  init_repo(folder);
  before = starts(READ);
  ticks(REST_TICKS);
  EXPECT_EQ(starts(READ) - before, 1u) << log_tail();

  // Committed, then changed and saved: its bars come.
  git(folder, {"add", "a.txt"});
  git(folder, {"commit", "-q", "-m", "init"});
  edit_document_text(*find_document(app, id), 0, 0, "zero\n");
  ASSERT_TRUE(save_document(app, id, false));
  EXPECT_TRUE(ticks_until_marks(id, {{1, 1, GitLineKind::Added}}));
}

}  // namespace
}  // namespace tarn::test
