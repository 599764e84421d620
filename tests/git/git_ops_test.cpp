// Git status and the commit/push/pull wrappers, against real temporary repositories.
#include "git/git_ops.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "git/git_runner.h"
#include "support/fixtures.h"

namespace tarn {
namespace {

using test::run_ok;
namespace fs = std::filesystem;

// Googletest builds a new fixture object for each test, so each one starts from its own repository
// with a single commit of three tracked files. Tests may change the tree freely, and no test
// depends on what another left behind.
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
  // Looks a state up by absolute path, the key that file_states uses. A missing file is recorded
  // as a failure first. The function then returns Renamed instead of dereferencing end(); none of
  // the callers expects that value, so their comparison fails too.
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
  // Staging between two writes leaves a.txt different from the commit in the index and different
  // from the index on disk, so it has both a staged and an unstaged change. The file_states check
  // below shows that the staged side decides: Added, not Modified.
  run_ok({"git", "add", "a.txt"}, dir.path());
  dir.write("a.txt", "changed twice\n");
  dir.write("src/deep/b.rs", "b changed\n");
  dir.write("fresh.txt", "untracked\n");

  GitStatus g;
  refresh_git_status(g, dir.path());
  EXPECT_EQ(g.branch, std::optional<std::string>("main"));
  // The rename counts as one entry under its new name, so a.txt and new.txt make two. The edit to
  // b.rs was not staged and must not appear here.
  ASSERT_EQ(g.staged.size(), 2u);
  EXPECT_EQ(g.staged[0].rel_path, "a.txt");
  EXPECT_EQ(g.staged[0].status, GitFileStatus::Modified);
  EXPECT_EQ(g.staged[1].rel_path, "new.txt");
  EXPECT_EQ(g.staged[1].status, GitFileStatus::Renamed);
  EXPECT_EQ(state_of(g, "a.txt"), GitFileStatus::Added);  // changed in the index
  EXPECT_EQ(state_of(g, "new.txt"), GitFileStatus::Added);
  EXPECT_EQ(state_of(g, "src/deep/b.rs"), GitFileStatus::Modified);
  EXPECT_EQ(state_of(g, "fresh.txt"), GitFileStatus::Untracked);
  // One change in src/deep/b.rs marks every folder above it, src/deep and src, but stops short of
  // the project folder itself.
  EXPECT_TRUE(g.dirty_dirs.count(PathKey(dir.path() / "src")));
  EXPECT_TRUE(g.dirty_dirs.count(PathKey(dir.path() / "src/deep")));
  EXPECT_FALSE(g.dirty_dirs.count(PathKey(dir.path())));
}

TEST_F(GitOpsTest, NoRootOrNoRepositoryLeavesTheStatusEmpty) {
  GitStatus g;
  // The old value shows that a refresh without a root clears the status instead of leaving it as
  // it was.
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
  // Git's own message cleanup keeps leading spaces on a line, so their absence shows that
  // git_commit trimmed the text. Of the two final line feeds, one is stored with the commit and
  // the other is added by git log.
  EXPECT_EQ(run_ok({"git", "log", "-1", "--format=%B"}, dir.path()), "second\n\nbody\n\n");
  // Nothing is staged after the commit above, so git exits with an error, and that has to reach
  // the caller as a failure.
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
  // Cloning gives the copy's branch an upstream, which a pull without arguments needs.
  run_ok({"git", "clone", "-q", dir.path().string(), clone.path().string() + "/c"});
  auto r = git_pull(clone.path() / "c");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, "Already up to date.");
}


TEST_F(GitOpsTest, DiscardRestoresFromTheIndexSoStagedWorkStays) {
  dir.write("a.txt", "staged\n");
  ASSERT_TRUE(git_stage_file(dir.path(), "a.txt").ok());
  dir.write("a.txt", "staged then edited\n");
  ASSERT_TRUE(git_discard_file(dir.path(), {dir.path() / "a.txt", "a.txt", GitFileStatus::Modified}).ok());
  // The index holds "staged" while the commit holds "a". Getting "staged" back proves the index
  // was the source, and the cached diff below shows that the index entry itself was left alone.
  EXPECT_EQ(test::read_file(dir.path() / "a.txt"), "staged\n");
  EXPECT_EQ(run_ok({"git", "diff", "--cached", "--name-only"}, dir.path()), "a.txt\n");
  // A deleted file comes back the same way.
  fs::remove(dir.path() / "old.txt");
  ASSERT_TRUE(git_discard_file(dir.path(), {dir.path() / "old.txt", "old.txt", GitFileStatus::Deleted}).ok());
  EXPECT_EQ(test::read_file(dir.path() / "old.txt"), "old\n");
}

TEST_F(GitOpsTest, DiscardingUntrackedThingsNeverRemovesARepositoryOrWhatIsOutside) {
  dir.write("loose.txt", "x\n");
  dir.write("newdir/deep/f.txt", "x\n");
  // Two placements of a repository among untracked files: "nested" is one itself, while "mixed" is
  // a plain folder with a repository further down beside a junk file.
  fs::create_directories(dir.path() / "nested");
  fs::create_directories(dir.path() / "mixed/inner");
  test::init_git_repo(dir.path() / "nested");
  dir.write("nested/keep.txt", "mine\n");
  dir.write("mixed/junk.txt", "x\n");
  test::init_git_repo(dir.path() / "mixed/inner");
  dir.write("mixed/inner/keep.txt", "mine\n");
  test::TempDir outside;
  outside.write("precious.txt", "keep\n");
  fs::create_directory_symlink(outside.path(), dir.path() / "link");

  auto discard = [&](const std::string& rel) {
    return git_discard_file(dir.path(), {dir.path() / rel, rel, GitFileStatus::Untracked});
  };
  EXPECT_TRUE(discard("loose.txt").ok());
  // The trailing slash is how git status names an untracked folder, so the discard has to accept
  // it.
  EXPECT_TRUE(discard("newdir/").ok());
  // A folder that is itself a repository is refused outright. For "mixed/" the call succeeds, yet
  // it removes junk.txt and leaves the inner repository with its files, as the checks below
  // confirm.
  EXPECT_FALSE(discard("nested/").ok());
  EXPECT_TRUE(discard("mixed/").ok());
  EXPECT_TRUE(discard("link").ok());  // the link goes, not what it points at
  EXPECT_FALSE(discard("../" + outside.path().filename().string() + "/precious.txt").ok());
  EXPECT_FALSE(discard("link/precious.txt").ok());

  EXPECT_FALSE(fs::exists(dir.path() / "loose.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "newdir"));
  EXPECT_EQ(test::read_file(dir.path() / "nested/keep.txt"), "mine\n");
  EXPECT_FALSE(fs::exists(dir.path() / "mixed/junk.txt"));
  EXPECT_EQ(test::read_file(dir.path() / "mixed/inner/keep.txt"), "mine\n");
  // symlink_status looks at the link itself. A check that followed it would also report a link
  // left dangling as gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "link")));
  EXPECT_EQ(test::read_file(outside.path() / "precious.txt"), "keep\n");
}

// Before the first commit HEAD names no commit, so an unstage that restores entries from HEAD
// would have nothing to read. Both the single-file and the whole-folder form must cope with that.
TEST(GitOpsFirstCommit, UnstageAllAndOneFileWorkBeforeTheFirstCommit) {
  test::TempDir dir;
  test::init_git_repo(dir.path());
  dir.write("a.txt", "a\n");
  dir.write("b.txt", "b\n");
  ASSERT_TRUE(git_stage_all(dir.path()).ok());
  ASSERT_TRUE(git_unstage_file(dir.path(), "a.txt").ok());
  EXPECT_EQ(run_ok({"git", "diff", "--cached", "--name-only"}, dir.path()), "b.txt\n");
  auto r = git_unstage_all(dir.path());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(run_ok({"git", "diff", "--cached", "--name-only"}, dir.path()), "");
  GitStatus g;
  refresh_git_status(g, dir.path());
  // On a branch without commits the field holds git's whole phrase, not just the branch name.
  EXPECT_EQ(g.branch, std::optional<std::string>("No commits yet on main"));
  EXPECT_EQ(g.unstaged.size(), 2u);
}

// A project folder inside a larger repository.
// A hook that talks far past what is kept: the commit still runs to its end, the text holds what
// was kept and says the rest was left out.
TEST_F(GitOpsTest, ACommitWhoseHookPrintsPastTheLimitFinishesAndSaysTheRestIsLeftOut) {
  // The hook prints 10,000,000 bytes against a limit of 4 MiB, or 4,194,304. The zeros are turned
  // into the letter h so that the output is ordinary text.
  dir.write(".git/hooks/pre-commit", "#!/bin/sh\nhead -c 10000000 /dev/zero | tr '\\0' h\n");
  // Git skips a hook that is not executable, and the test would then see no long output at all.
  fs::permissions(dir.path() / ".git/hooks/pre-commit", fs::perms::owner_all, fs::perm_options::add);
  dir.write("a.txt", "next\n");
  ASSERT_TRUE(git_stage_all(dir.path()).ok());
  auto done = git_commit(dir.path(), "talkative");
  ASSERT_TRUE(done.ok()) << done.error().substr(0, 200);
  // Git sends a hook's output to standard error and its own commit summary to standard output, so
  // the flood does not push the summary out of the text.
  EXPECT_NE(done->find("talkative"), std::string::npos) << done->substr(0, 200);
  EXPECT_TRUE(done->ends_with("\n(git printed more than 4 MiB; the rest is left out)")) << done->substr(0, 200);
  EXPECT_EQ(run_ok({"git", "log", "-1", "--format=%s"}, dir.path()), "talkative\n");
  // What was held of the hook's text: the limit, no more.
  dir.write("a.txt", "again\n");
  ASSERT_TRUE(git_stage_all(dir.path()).ok());
  // With -q there is no summary, and the hook's text fills standard error alone, so its size can
  // be compared with the limit exactly.
  auto held = run_git(dir.path(), {"commit", "-q", "-m", "again"});
  ASSERT_TRUE(held) << held.error().substr(0, 200);
  EXPECT_TRUE(held->output_cut);
  EXPECT_EQ(held->err.size(), GIT_OPERATION_OUTPUT_LIMIT);
}

// A status listing past its limit (9500 index entries of 3800-byte names whose files are gone):
// the lists hold the whole entries before it, in git's order, and say so.
TEST(GitStatusLimit, AListingPastItsLimitKeepsTheWholeEntriesBeforeItAndSaysSo) {
  test::TempDir repo;
  test::init_git_repo(repo.path());
  // All 9500 entries share this one empty object, so the repository stays small while its listing
  // grows large.
  const std::string empty_blob = test::git_output(repo.path(), {"hash-object", "-w", "/dev/null"});
  std::string folders;
  // Nineteen folders of 199 letters and a slash make 3800 bytes, and "f" with five digits brings a
  // name to 3806. Single components stay below the usual 255-byte limit and the path below 4096.
  for (int i = 0; i < 19; ++i) folders += std::string(199, static_cast<char>('a' + i)) + "/";
  std::vector<std::string> names;
  std::string index_info;
  char number[8];
  for (int i = 0; i < 9500; ++i) {
    // Zero padding makes the order of the names the same as the order of the numbers. Git sorts
    // its index by name, so names[i] can be compared with entry i below.
    std::snprintf(number, sizeof number, "%05d", i);
    names.push_back(folders + "f" + number);
    index_info += "100644 " + empty_blob + " 0\t" + names.back() + "\n";
  }
  repo.write("index-info", index_info);
  // The input file is deleted once read, or it would show up in the status as an untracked file.
  run_ok({"sh", "-c", "git update-index --index-info < index-info && rm index-info"}, repo.path());

  GitStatus g;
  refresh_git_status(g, repo.path());
  EXPECT_EQ(g.cut_notice, "Git status passed 32 MiB: the lists show the changes before it");
  // The names alone take 9500 × 3806 = 36,157,000 bytes, while 32 MiB is 33,554,432, so at most
  // 8816 of them fit. The lower bound catches a listing that was dropped or cut far too early.
  EXPECT_GT(g.staged.size(), 7000u);
  EXPECT_LT(g.staged.size(), names.size());
  // Comparing whole names also catches a last entry cut in the middle. ASSERT stops at the first
  // mismatch, which avoids thousands of failures with very long names.
  for (size_t i = 0; i < g.staged.size(); ++i) ASSERT_EQ(g.staged[i].rel_path, names[i]) << i;
  EXPECT_LE(g.unstaged.size(), g.staged.size());
  for (size_t i = 0; i < g.unstaged.size(); ++i) ASSERT_EQ(g.unstaged[i].rel_path, names[i]) << i;

  // A listing within the limit says nothing.
  run_ok({"git", "rm", "-q", "--cached", "-r", "."}, repo.path());
  repo.write("one.txt", "1\n");
  refresh_git_status(g, repo.path());
  EXPECT_EQ(g.cut_notice, "");
  ASSERT_EQ(g.unstaged.size(), 1u);
}

TEST(GitOpsSubfolder, StatusAndOperationsKeepToTheProjectFolder) {
  test::TempDir repo;
  test::init_git_repo(repo.path());
  repo.write("top.txt", "top\n");
  repo.write("sub/in/b.txt", "b\n");
  repo.write("sub/gone.txt", "gone\n");
  run_ok({"git", "add", "-A"}, repo.path());
  run_ok({"git", "commit", "-qm", "init"}, repo.path());
  repo.write("top.txt", "top changed\n");
  repo.write("outside-new.txt", "x\n");
  repo.write("sub/in/b.txt", "b changed\n");
  repo.write("sub/new.txt", "n\n");
  fs::remove(repo.path() / "sub/gone.txt");
  const fs::path root = repo.path() / "sub";

  GitStatus g;
  refresh_git_status(g, root);
  ASSERT_EQ(g.branch, std::optional<std::string>("main"));
  std::vector<std::string> rels;
  for (const auto& e : g.unstaged) rels.push_back(e.rel_path);
  // rel_path counts from the top of the repository, hence the "sub/" prefix even though the
  // project folder is sub. The changed top.txt and the new file beside it must be missing.
  EXPECT_EQ(rels, (std::vector<std::string>{"sub/gone.txt", "sub/in/b.txt", "sub/new.txt"}));
  EXPECT_EQ(g.unstaged[1].path, root / "in/b.txt");
  EXPECT_TRUE(dir_has_changes(g, root / "in"));
  EXPECT_EQ(g.file_states.count(PathKey(repo.path() / "top.txt")), 0u);

  // One file by its name from the top; then everything, which stays inside the folder.
  ASSERT_TRUE(git_stage_file(root, "sub/in/b.txt").ok());
  EXPECT_EQ(run_ok({"git", "diff", "--cached", "--name-only"}, repo.path()), "sub/in/b.txt\n");
  ASSERT_TRUE(git_stage_all(root).ok());
  EXPECT_EQ(run_ok({"git", "diff", "--cached", "--name-only"}, repo.path()), "sub/gone.txt\nsub/in/b.txt\nsub/new.txt\n");
  // Staged from outside the project folder, this entry must survive the unstage below, which is
  // run with sub as its root.
  run_ok({"git", "add", "top.txt"}, repo.path());
  ASSERT_TRUE(git_unstage_all(root).ok());
  EXPECT_EQ(run_ok({"git", "diff", "--cached", "--name-only"}, repo.path()), "top.txt\n");

  // Discarding restores and removes inside the folder only.
  for (const GitFileEntry& e : g.unstaged) ASSERT_TRUE(git_discard_file(root, e).ok()) << e.rel_path;
  EXPECT_EQ(test::read_file(root / "in/b.txt"), "b\n");
  EXPECT_EQ(test::read_file(root / "gone.txt"), "gone\n");
  EXPECT_FALSE(fs::exists(root / "new.txt"));
  EXPECT_EQ(test::read_file(repo.path() / "top.txt"), "top changed\n");
  EXPECT_TRUE(fs::exists(repo.path() / "outside-new.txt"));
}

// Push and pull against a bare remote, with a second clone that races the first.
class GitRemote : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ok({"git", "init", "-q", "--bare", "-b", "main", (base.path() / "remote.git").string()});
    for (const char* name : {"one", "two"}) {
      run_ok({"git", "clone", "-q", (base.path() / "remote.git").string(), (base.path() / name).string()});
      const fs::path clone = base.path() / name;
      // The remote is still empty when it is cloned, so HEAD is pointed at main explicitly and
      // does not depend on the machine's default branch name.
      run_ok({"git", "symbolic-ref", "HEAD", "refs/heads/main"}, clone);
      run_ok({"git", "config", "user.email", "test@example.com"}, clone);
      run_ok({"git", "config", "user.name", "Test"}, clone);
      // A signing setting in the user's global configuration could otherwise make the commits ask
      // for a key.
      run_ok({"git", "config", "commit.gpgsign", "false"}, clone);
    }
    base.write("one/shared.txt", "base\n");
    run_ok({"git", "add", "-A"}, one());
    run_ok({"git", "commit", "-qm", "base"}, one());
    run_ok({"git", "push", "-q", "-u", "origin", "main"}, one());
    run_ok({"git", "pull", "-q", "origin", "main"}, two());
    run_ok({"git", "branch", "--set-upstream-to=origin/main"}, two());
  }
  fs::path one() const { return base.path() / "one"; }
  fs::path two() const { return base.path() / "two"; }
  test::TempDir base;
};

TEST_F(GitRemote, PushThenPullCarryACommitAcross) {
  base.write("one/shared.txt", "from one\n");
  ASSERT_TRUE(git_stage_all(one()).ok());
  ASSERT_TRUE(git_commit(one(), "one's change").ok());
  auto pushed = git_push(one());
  ASSERT_TRUE(pushed.ok()) << pushed.error();
  // Git writes the ref update line to standard error, so a successful push has to return that text
  // as well.
  EXPECT_NE(pushed->find("main -> main"), std::string::npos) << *pushed;
  auto pulled = git_pull(two());
  ASSERT_TRUE(pulled.ok()) << pulled.error();
  EXPECT_EQ(test::read_file(two() / "shared.txt"), "from one\n");
  EXPECT_EQ(*git_push(one()), "Everything up-to-date");
}

TEST_F(GitRemote, APullWithAConflictReportsTheConflictFromStandardOutput) {
  base.write("one/shared.txt", "from one\n");
  run_ok({"git", "commit", "-qam", "one"}, one());
  run_ok({"git", "push", "-q"}, one());
  base.write("two/shared.txt", "from two\n");
  run_ok({"git", "commit", "-qam", "two"}, two());
  // The two branches have diverged, and newer versions of git refuse such a pull until a way to
  // reconcile is chosen. Choosing a merge gets the test as far as the conflict.
  run_ok({"git", "config", "pull.rebase", "false"}, two());
  auto pulled = git_pull(two());
  ASSERT_FALSE(pulled.ok());
  EXPECT_NE(pulled.error().find("CONFLICT (content): Merge conflict in shared.txt"), std::string::npos) << pulled.error();
  // The merge is unfinished, so main in "two" still lacks the commit from "one" and the remote
  // rejects the push as not a fast-forward.
  auto pushed = git_push(two());
  ASSERT_FALSE(pushed.ok());
  EXPECT_NE(pushed.error().find("rejected"), std::string::npos) << pushed.error();
}

// No helper and no terminal may ask for a password: git fails with its own text instead.
TEST(GitRunner, NoPasswordPromptOfAnyKind) {
  test::TempDir dir;
  test::init_git_repo(dir.path());
  const fs::path marker = dir.path() / "asked";
  // The script leaves a marker file when it runs, so its use is noticed even if git fails
  // afterwards for another reason.
  const fs::path askpass = test::write_script(dir.path() / "askpass.sh", "touch '" + marker.string() + "'\necho secret\n");
  run_ok({"git", "config", "core.askPass", askpass.string()}, dir.path());
  test::ScopedEnv git_askpass("GIT_ASKPASS", askpass.string());
  test::ScopedEnv ssh_askpass("SSH_ASKPASS", askpass.string());
  // The value 1 allows terminal prompts, and the settings above offer a helper in three ways.
  // git_request has to override all of them for the expected error to appear.
  test::ScopedEnv prompt("GIT_TERMINAL_PROMPT", "1");
  ProcessRequest req = git_request(dir.path(), {"credential", "fill"});
  // The blank line ends the credential description. No user name or password is given, so git
  // would have to ask for them.
  req.input = "protocol=https\nhost=example.invalid\n\n";
  // If a prompt did appear, the wait would end here instead of hanging the test run.
  req.timeout = std::chrono::seconds(60);
  auto out = run_process(req);
  // The two checks differ: ok() means that git could be run at all, success() that it did what was
  // asked. Here it must run and then fail.
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_FALSE(out->success());
  EXPECT_NE(git_failure_text(*out).find("terminal prompts disabled"), std::string::npos) << git_failure_text(*out);
  EXPECT_FALSE(fs::exists(marker));
}

TEST(GitLog, StatusLineIsTheTrimmedFirstLineCutAtSeventyCharacters) {
  const std::string u = "\xC3\xA9";  // two bytes, one character
  std::string eighty_u;
  // Eighty of these are 160 bytes but 80 characters. The expected cut keeps 70 characters, or 140
  // bytes, so counting bytes would give a shorter line.
  for (int i = 0; i < 80; ++i) eighty_u += u;
  std::string seventy_u;
  for (int i = 0; i < 70; ++i) seventy_u += u;
  const struct {
    std::string message, line;
  } cases[] = {
      {"Git push failed:\nfatal: no remote", "Git push failed:"},
      {std::string(70, 'x'), std::string(70, 'x')},
      {std::string(71, 'x') + "\nmore", std::string(70, 'x') + "\u2026"},
      {eighty_u, seventy_u + "\u2026"},
      {"   indented\nrest", "indented"},
      {"", ""},
      {"carriage\r\nnext", "carriage"},
  };
  // The ellipsis comes on top of the 70 characters: 70 letters pass unchanged, while 71 become 70
  // and the ellipsis.
  for (const auto& c : cases) EXPECT_EQ(git_status_line(c.message), c.line) << c.message;
  // The log entry keeps the message whole, with its leading spaces and second line; the shortening
  // applies to the status line alone.
  const LogEntry e = git_log_entry(LogLevel::Error, "  whole\ntext");
  EXPECT_EQ(e.source, "Git");
  EXPECT_EQ(e.message, "  whole\ntext");
  EXPECT_EQ(e.level, LogLevel::Error);
  // The time has the form HH:MM:SS. The length is asserted first because the next lines index into
  // the string.
  ASSERT_EQ(e.time.size(), 8u);
  EXPECT_TRUE(e.time[2] == ':' && e.time[5] == ':') << e.time;
  EXPECT_LT(std::stoi(e.time.substr(0, 2)), 24);
}

}  // namespace
}  // namespace tarn
