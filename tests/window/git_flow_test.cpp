// Git operations as the window carries them out (without a task runner, so each applies at once):
// what reaches the log, the status line, the status and the tree, and the diff documents.
#include <gtest/gtest.h>

#include <algorithm>

#include "git/git_ops.h"
#include "support/fixtures.h"
#include "window/background_git.h"
#include "window/project.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Builds real repositories with the git command line, makes one the project of an AppState and
// checks that state straight after each call. Setting the project root already reads the status,
// so app.git can be used at once. Where the file tree matters, an entry is planted in tree_cache
// beforehand, and its absence afterwards proves the refresh. The test of a shortened status needs
// no repository: it hands finished results to apply_git_result itself.
void make_repo(const fs::path& dir, const std::string& text) {
  fs::create_directories(dir);
  init_git_repo(dir);
  write_bytes(dir / "a.txt", text);
  run_ok({"git", "add", "-A"}, dir);
  run_ok({"git", "commit", "-qm", "init"}, dir);
}

// Null when the document is not a diff. The pointer reaches into the document itself, so the tests
// fetch it anew and do not keep it across calls that may change app.documents.
const DiffPayload* diff_of(const Document& doc) { return std::get_if<DiffPayload>(&doc.kind); }

TEST(GitFlow, AFailedPullIsLoggedWithItsConflictAndStillRefreshesStatusAndTree) {
  TempDir base;
  // Bare, because git by default refuses a push to the branch that a normal repository has checked
  // out. The branch name is fixed since the push below names main.
  run_ok({"git", "init", "-q", "--bare", "-b", "main", (base.path() / "remote.git").string()});
  make_repo(base.path() / "one", "base\n");
  run_ok({"git", "remote", "add", "origin", (base.path() / "remote.git").string()}, base.path() / "one");
  run_ok({"git", "push", "-q", "-u", "origin", "main"}, base.path() / "one");
  run_ok({"git", "clone", "-q", (base.path() / "remote.git").string(), (base.path() / "two").string()});
  const fs::path two = base.path() / "two";
  // A clone does not take over the identity that commits need. With pull.rebase off, the diverged
  // pull is a merge, which is what leaves the conflict.
  for (auto kv : {std::pair{"user.email", "t@example.com"}, {"user.name", "T"}, {"pull.rebase", "false"}})
    run_ok({"git", "config", kv.first, kv.second}, two);
  write_bytes(base.path() / "one/a.txt", "one\n");
  run_ok({"git", "commit", "-qam", "one"}, base.path() / "one");
  run_ok({"git", "push", "-q"}, base.path() / "one");
  // Both clones replace the same single line of the common base, "base" becoming "one" here and
  // "two" there, so git cannot merge them by itself.
  write_bytes(two / "a.txt", "two\n");
  run_ok({"git", "commit", "-qam", "two"}, two);

  AppState app = make_test_app();
  set_project_root(app, two);
  app.tree_cache[PathKey(two)] = {};
  ASSERT_TRUE(app.git.unstaged.empty());
  // True although the pull fails: the return value does not report git's outcome, which is read
  // from the log instead.
  ASSERT_TRUE(start_git_operation(app, GitOperation::Pull));
  ASSERT_FALSE(app.git_panel.logs.empty());
  const LogEntry& last = app.git_panel.logs.back();
  EXPECT_EQ(last.level, LogLevel::Error);
  EXPECT_TRUE(last.message.starts_with("Git pull failed:\n")) << last.message;
  EXPECT_NE(last.message.find("CONFLICT"), std::string::npos) << last.message;
  // The log entry keeps git's whole text, while the status line gets its first line only.
  EXPECT_EQ(app.status_message, "Git pull failed:");
  ASSERT_EQ(app.git.staged.size(), 1u);  // the conflicted file, as status now shows it
  EXPECT_EQ(app.git.staged[0].rel_path, "a.txt");
  EXPECT_TRUE(app.tree_cache.empty());
}

TEST(GitFlow, CommitPushAndUnstageAllReportWhatGitSaid) {
  TempDir dir;
  init_git_repo(dir.path());
  dir.write("a.txt", "a\n");
  AppState app = make_test_app();
  set_project_root(app, dir.path());
  ASSERT_TRUE(start_git_operation(app, GitOperation::StageAll));
  EXPECT_EQ(app.status_message, "Staged all changes");
  ASSERT_EQ(app.git.staged.size(), 1u);
  // Without a commit there is no HEAD to reset the index to, so this case needs its own check. The
  // file must survive as one unstaged entry.
  ASSERT_TRUE(start_git_operation(app, GitOperation::UnstageAll));  // before the first commit
  EXPECT_TRUE(app.git.staged.empty());
  EXPECT_EQ(app.git.unstaged.size(), 1u);
  EXPECT_FALSE(app.status_message.starts_with("Failed")) << app.status_message;

  // At this point a.txt is untracked and the index is empty, so git refuses the commit.
  ASSERT_TRUE(start_git_operation(app, GitOperation::Commit, "nothing staged"));
  EXPECT_EQ(app.git_panel.logs.back().level, LogLevel::Error);
  // Git tells why on standard output; that reaches the log now.
  EXPECT_NE(app.git_panel.logs.back().message.find("nothing added to commit"), std::string::npos)
      << app.git_panel.logs.back().message;

  ASSERT_TRUE(start_git_operation(app, GitOperation::StageFile, "a.txt"));
  ASSERT_TRUE(start_git_operation(app, GitOperation::Commit, "first"));
  EXPECT_EQ(app.git_panel.logs.back().level, LogLevel::Info);
  // Only the prefix is compared, since the text that follows comes from git.
  EXPECT_TRUE(app.git_panel.logs.back().message.starts_with("Git commit: ")) << app.git_panel.logs.back().message;
  EXPECT_TRUE(app.git.staged.empty() && app.git.unstaged.empty());
}

// A status short of what git would list is told in the log and the status line when it begins,
// not again at every refresh while it stays short.
TEST(GitFlow, AStatusShortOfWhatGitListsIsToldWhenItBegins) {
  TempDir dir;
  AppState app = make_test_app();
  app.root = dir.path();
  const std::string notice = "Git status passed 32 MiB: the lists show the changes before it";
  GitStatus shortened;
  shortened.cut_notice = notice;
  auto told = [&] {
    return std::count_if(app.git_panel.logs.begin(), app.git_panel.logs.end(),
                         [&](const LogEntry& e) { return e.message == notice && e.level == LogLevel::Warning; });
  };
  // The four results are short, short, complete, short. The first and the last begin a shortage,
  // the second continues one, so the notice is counted twice. The complete result in between is
  // what allows it to be told again.
  for (const GitStatus& read : {shortened, shortened, GitStatus{}, shortened}) {
    app.background.git_status_running = true;
    apply_git_result(app, GitStatusRead{dir.path(), read}, false);
  }
  EXPECT_EQ(told(), 2);
  EXPECT_EQ(app.status_message, notice);
  EXPECT_EQ(app.git.cut_notice, notice);
}

TEST(GitFlow, DiscardRefreshesTheStatusAndTheTree) {
  TempDir dir;
  make_repo(dir.path(), "a\n");
  dir.write("a.txt", "changed\n");
  dir.write("junk.txt", "x\n");
  AppState app = make_test_app();
  set_project_root(app, dir.path());
  // One of each kind: a.txt is tracked and gets its committed text back, junk.txt is untracked and
  // gets deleted.
  ASSERT_EQ(app.git.unstaged.size(), 2u);
  // Walks a copy, because each discard refreshes app.git and would change the list under the loop.
  // The copy lives as long as the loop does.
  for (const GitFileEntry& e : GitStatus(app.git).unstaged) {
    // Planted in each round, as the previous discard has emptied the cache.
    app.tree_cache[PathKey(dir.path())] = {};
    ASSERT_TRUE(start_git_discard(app, e));
    EXPECT_TRUE(app.tree_cache.empty());
  }
  EXPECT_TRUE(app.git.unstaged.empty());
  EXPECT_EQ(read_file(dir / "a.txt"), "a\n");
  EXPECT_FALSE(fs::exists(dir / "junk.txt"));
}

TEST(GitFlow, DiffDocumentsAreKeyedByTheFilesFullPath) {
  TempDir first, second;
  make_repo(first.path(), "1\n");
  make_repo(second.path(), "2\n");
  first.write("a.txt", "1 changed\n");
  second.write("a.txt", "2 changed\n");
  AppState app = make_test_app();
  const size_t before = app.documents.size();

  set_project_root(app, first.path());
  ASSERT_EQ(app.git.unstaged.size(), 1u);
  open_git_diff(app, app.git.unstaged[0]);
  ASSERT_EQ(app.documents.size(), before + 1);
  const size_t first_doc = active_position(app);
  ASSERT_NE(diff_of(app.documents[first_doc]), nullptr);
  EXPECT_EQ(diff_of(app.documents[first_doc])->path, first.path() / "a.txt");

  // The same rel_path in another project is another document.
  set_project_root(app, second.path());
  // A copy, because it is used again below, after app.git may have been read anew.
  const GitFileEntry other = app.git.unstaged.at(0);
  open_git_diff(app, other);
  ASSERT_EQ(app.documents.size(), before + 2);
  const size_t second_doc = active_position(app);
  EXPECT_NE(second_doc, first_doc);
  EXPECT_EQ(diff_of(app.documents[second_doc])->lines.back().text, "2 changed");
  // Both diffs are of a file called a.txt, so a key made of the relative path alone would have
  // overwritten this one.
  EXPECT_EQ(diff_of(app.documents[first_doc])->lines.back().text, "1 changed");

  // Asked again: the open one is given the new rows and shown.
  second.write("a.txt", "2 again\n");
  // Moves away from the second diff first, so that its being active afterwards is the work of
  // open_git_diff.
  activate_position(app, first_doc);
  open_git_diff(app, other);
  EXPECT_EQ(app.documents.size(), before + 2);
  EXPECT_EQ(active_position(app), second_doc);
  EXPECT_EQ(diff_of(app.documents[second_doc])->lines.back().text, "2 again");

  // Staging from its toolbar refreshes the status and the rows.
  request_git_diff(app, other.path, other.rel_path, DiffIndexChange::Stage);
  ASSERT_EQ(app.git.staged.size(), 1u);
  EXPECT_EQ(app.git.staged[0].rel_path, "a.txt");
}

}  // namespace
}  // namespace tarn::test
