// Saving (atomic, permissions kept, save as through the dialog), closing, and the answers of
// the changed-on-disk bar, over real files. The save dialog is a fake zenity first on PATH.
#include "document/save_close.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/files.h"
#include "core/path_key.h"
#include "document/document_edit.h"
#include "editor/active_edit.h"
#include "window/open_path.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "window/disk_check.h"
#include "support/fixtures.h"
#include "support/save_fault.h"
#include "window/document_actions.h"
#include "window/session.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// A zenity that records its arguments (one per line) and prints what the test prepared; exit
// status 1 (the user cancelled) when there is no answer.
class FakeDialog {
 public:
  // Writes the script into its own temporary folder and puts that folder first on PATH, so a
  // lookup of zenity finds it before an installed one. The tests talk to the script through two
  // files beside it: "answer", which it prints, and "args", which it writes.
  FakeDialog() {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The script finds its folder from $0, so it needs no path written into it. "args" is
    // overwritten on each run and therefore holds the latest call only.
    fs::path script = bin_.write("zenity",
                                 "#!/bin/sh\n"
                                 "d=$(dirname \"$0\")\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args\"\n"
                                 "[ -f \"$d/answer\" ] || exit 1\n"
                                 "cat \"$d/answer\"\n");
    // Without the execute bit the PATH lookup would pass over the script.
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", (bin_.path().string() + ":" + old_path_).c_str(), 1);
  }
  // Runs before bin_ is destroyed, so PATH stops naming the folder first.
  ~FakeDialog() { ::setenv("PATH", old_path_.c_str(), 1); }
  // The answer stays in place for later dialogs until cancel() removes it or another answer
  // replaces it.
  void answer(const fs::path& p) { bin_.write("answer", p.string() + "\n"); }
  // Removing a file that is not there is no error, so this also works before any answer() call.
  void cancel() { fs::remove(bin_ / "answer"); }
  // Empty when the dialog was never run. Each argument ends in a line feed, so a search that
  // includes "\n" matches an argument to its end and not just its beginning.
  std::string args() const { return fs::exists(bin_ / "args") ? read_file(bin_ / "args") : ""; }

 private:
  TempDir bin_;
  std::string old_path_;
};

// The member order matters: scoped_home takes its path from home, and app is made last, when the
// temporary home is already set.
struct SaveClose : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  // Returns the document's position, which holds only until a tab is closed or moved.
  size_t open(const std::string& rel, const std::string& text) {
    open_path(app, dir.write(rel, text));
    return active_position(app);
  }
  // Looks the document up on every call, so the tests need not hold a reference across calls that
  // change the list.
  Document& doc(size_t i) { return app.documents[i]; }
};

TEST_F(SaveClose, SavedBytesAreTheExpandedTextAndFoldsStayFolded) {
  size_t i = open("code.cpp", "void f() {\n  one();\n  two();\n}\nint x;\n");
  ASSERT_FALSE(doc(i).fold_regions.empty());
  ASSERT_EQ(fold_regions_into(doc(i), {doc(i).fold_regions[0]}), 1u);
  recompute_document_lines(doc(i));
  // The offset is the end of the folded text, not of the expanded one, so the new line lands after
  // the fold and leaves its block whole.
  edit_document_text(doc(i), doc(i).text.size(), 0, "int y;\n");
  ASSERT_TRUE(is_modified(doc(i)));
  // Kept to show that expanding the text for the file does not unfold the document in memory.
  const std::string folded_text = doc(i).text;

  ASSERT_TRUE(save_document(app, app.documents[i].id, false));
  EXPECT_EQ(read_file(dir / "code.cpp"), "void f() {\n  one();\n  two();\n}\nint x;\nint y;\n");
  EXPECT_EQ(doc(i).text, folded_text);
  EXPECT_EQ(doc(i).folded_blocks.size(), 1u);
  EXPECT_FALSE(is_modified(doc(i)));
  EXPECT_EQ(app.status_message, "Saved " + canonical_or_same(dir / "code.cpp").string());
  // The save must store the new file time, or the next disk check would take the program's own
  // write for a change from outside.
  EXPECT_EQ(doc(i).modified_time, file_info(dir / "code.cpp")->modified);
}

TEST_F(SaveClose, SaveKeepsTheFilesModeAndClearsTheFlag) {
  size_t i = open("secret.txt", "a\n");
  ::chmod((dir / "secret.txt").c_str(), 0640);
  edit_document_text(doc(i), 0, 0, "b");
  // Set by hand, as nothing outside has changed the file; only the save can clear it.
  doc(i).changed_on_disk = true;
  ASSERT_TRUE(save_document(app, app.documents[i].id, false));
  struct stat st;
  ASSERT_EQ(::stat((dir / "secret.txt").c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(doc(i).changed_on_disk);
}

// A failed write must leave the old file whole. The file-size limit makes write() fail with
// EFBIG for every user, root included (permissions would not stop root), after the temporary
// file exists, so the cleanup is exercised too.
TEST_F(SaveClose, FailedWriteLeavesTheOldFileAndReportsIt) {
  size_t i = open("big.txt", "original\n");
  // 64 KiB is well above the 4096-byte limit set below, so the write cannot complete.
  edit_document_text(doc(i), 0, 0, std::string(64 * 1024, 'x'));
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Only the soft limit is lowered. The hard limit stays, so the old value can be put back without
  // privileges.
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  // Passing the limit also raises SIGXFSZ, which by default ends the process; ignored, it lets
  // write() return EFBIG.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is checked only after the limit is restored, so no test output is written while the
  // limit holds.
  bool saved = save_document(app, app.documents[i].id, false);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(app.status_message, "Save failed: File too large (os error 27)");
  EXPECT_EQ(read_file(dir / "big.txt"), "original\n");
  EXPECT_TRUE(is_modified(doc(i)));
  size_t entries = 0;
  for (auto& e : fs::directory_iterator(dir.path())) entries += e.path().filename() != "big.txt";
  EXPECT_EQ(entries, 0u) << "a temporary file was left behind";
}

// A full or read-only disk, failed by injection at each step of the save: the old file stays
// byte for byte, the status line says why, the document stays modified (so the close prompt
// still asks), nothing is left beside the file, and once the disk takes it a save goes through.
TEST_F(SaveClose, FullOrReadOnlyDiskKeepsTheDocumentModifiedUntilASaveSucceeds) {
  struct Case {
    SaveStep step;
    int err;
    const char* message;
  };
  // The messages carry Linux errno numbers, so each row's text must agree with its error code.
  const Case cases[] = {
      {SaveStep::Write, ENOSPC, "Save failed: No space left on device (os error 28)"},
      {SaveStep::Write, EDQUOT, "Save failed: Disk quota exceeded (os error 122)"},
      {SaveStep::Sync, ENOSPC, "Save failed: No space left on device (os error 28)"},
      {SaveStep::Rename, EDQUOT, "Save failed: Disk quota exceeded (os error 122)"},
      {SaveStep::Create, EROFS, "Save failed: Read-only file system (os error 30)"},
      {SaveStep::Create, EACCES, "Save failed: Permission denied (os error 13)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new file for each case, notes0.txt to notes5.txt, so no case starts from what an earlier
    // one saved.
    const std::string name = "notes" + std::to_string(n++) + ".txt";
    size_t i = open(name, "saved\n");
    edit_document_text(doc(i), 0, 0, "typed ");
    const fs::path session = *session_file_path();
    // Read after the file is opened and edited, so the failed save is the only step that could
    // change the session before the comparison.
    const std::string session_before = read_file(session);
    {
      // The block ends the fault's lifetime before the second save, which has to reach the real
      // disk.
      InjectedSaveFault fault(c.step, c.err);
      EXPECT_FALSE(save_document(app, app.documents[i].id, false));
    }
    EXPECT_EQ(app.status_message, c.message);
    EXPECT_TRUE(is_modified(doc(i)));
    EXPECT_EQ(read_file(dir / name), "saved\n");
    EXPECT_EQ(read_file(session), session_before);
    // The folder also holds the files of earlier cases, so this looks for the temporary's name
    // instead of counting entries.
    for (auto& e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".tarn-"), std::string::npos) << "a temporary was left";

    ASSERT_TRUE(save_document(app, app.documents[i].id, false));
    EXPECT_EQ(app.status_message, "Saved " + (dir / name).string());
    EXPECT_FALSE(is_modified(doc(i)));
    EXPECT_EQ(read_file(dir / name), "typed saved\n");
  }
}

TEST_F(SaveClose, SaveUnderAPathWhoseFolderIsAFileFails) {
  FakeDialog dialog;
  size_t i = open("notes.txt", "n\n");
  dir.write("plain", "I am a file");
  dialog.answer(dir / "plain" / "child.txt");
  // The last argument asks for the dialog even though the document already has a path.
  EXPECT_FALSE(save_document(app, app.documents[i].id, true));
  EXPECT_EQ(app.status_message, "Save failed: Not a directory (os error 20)");
  // A failed save as must not bind the document to the path that could not be written.
  EXPECT_TRUE(same_path(*doc(i).path, canonical_or_same(dir / "notes.txt")));
}

TEST_F(SaveClose, ReadOnlyDocumentsAreRefused) {
  // A lone 0xE9 byte followed by a line feed is not valid UTF-8, and such a file opens read-only.
  size_t i = open("latin.txt", "caf\xe9\n");
  ASSERT_TRUE(doc(i).read_only);
  EXPECT_FALSE(save_document(app, app.documents[i].id, false));
  EXPECT_EQ(app.status_message, "File is read-only");
  EXPECT_EQ(read_file(dir / "latin.txt"), "caf\xe9\n");
  // A default id matches no document: the save is refused and does not fall back to the active
  // one.
  EXPECT_FALSE(save_document(app, DocumentId{}, false));
}

TEST_F(SaveClose, UntitledSaveAsOffersUntitledInTheProjectFolder) {
  FakeDialog dialog;
  app.root = dir.path();
  edit_document_text(doc(0), 0, 0, "print('hi')\n");
  dialog.answer(dir / "script.py");
  // No save as is requested here, but a document without a path has to ask for one.
  ASSERT_TRUE(save_document(app, app.documents[0].id, false));
  EXPECT_NE(dialog.args().find("--filename=" + dir.path().string() + "/untitled\n"), std::string::npos)
      << dialog.args();
  EXPECT_EQ(read_file(dir / "script.py"), "print('hi')\n");
  EXPECT_EQ(document_title(doc(0)), "script.py");
  // The language follows the extension of the chosen name.
  EXPECT_EQ(doc(0).language, "Python");
  EXPECT_EQ(app.status_message, "Saved " + (dir / "script.py").string());
}

TEST_F(SaveClose, SaveAsStartsBesideTheFileAndLeavesTheOldOneAlone) {
  FakeDialog dialog;
  fs::create_directory(dir / "sub");
  size_t i = open("sub/a.txt", "old\n");
  edit_document_text(doc(i), 0, 0, "new ");
  dialog.answer(dir / "b.md");
  ASSERT_TRUE(save_document(app, app.documents[i].id, true));
  // The dialog starts at the canonical path because that is the form the opened document holds.
  EXPECT_NE(dialog.args().find("--filename=" + canonical_or_same(dir / "sub").string() + "/a.txt\n"),
            std::string::npos)
      << dialog.args();
  EXPECT_EQ(read_file(dir / "sub" / "a.txt"), "old\n");
  EXPECT_EQ(read_file(dir / "b.md"), "new old\n");
  EXPECT_TRUE(same_path(*doc(i).path, dir / "b.md"));
  EXPECT_EQ(doc(i).language, "Markdown");
}

TEST_F(SaveClose, CancelledDialogChangesNothing) {
  FakeDialog dialog;
  dialog.cancel();
  edit_document_text(doc(0), 0, 0, "draft");
  // A marker value: a cancelled dialog is not a failure and must leave the status line as it was.
  app.status_message = "unchanged";
  EXPECT_FALSE(save_document(app, app.documents[0].id, false));
  EXPECT_EQ(app.status_message, "unchanged");
  EXPECT_FALSE(doc(0).path);
}

TEST_F(SaveClose, SavingToTheSamePathKeepsAPickedLanguage) {
  size_t i = open("data.txt", "x\n");
  // Differs from what the name suggests, so a save that detected the language again would show.
  // Only a save under a new path does that.
  doc(i).language = "JSON";
  edit_document_text(doc(i), 0, 0, "y");
  ASSERT_TRUE(save_document(app, app.documents[i].id, false));
  EXPECT_EQ(doc(i).language, "JSON");
}

TEST_F(SaveClose, SaveDropsTheFoldersTreeCacheEntry) {
  size_t i = open("t.txt", "t\n");
  const fs::path folder = doc(i).path->parent_path();
  app.tree_cache[PathKey(folder)] = {};
  // A second entry shows that the save drops one folder and not the whole cache.
  app.tree_cache[PathKey("/elsewhere")] = {};
  edit_document_text(doc(i), 0, 0, "u");
  ASSERT_TRUE(save_document(app, app.documents[i].id, false));
  EXPECT_EQ(app.tree_cache.count(PathKey(folder)), 0u);
  EXPECT_EQ(app.tree_cache.count(PathKey("/elsewhere")), 1u);
}

TEST_F(SaveClose, SaveRefreshesTheGitStatus) {
  init_git_repo(dir.path());
  app.root = dir.path();
  size_t i = open("tracked.txt", "t\n");
  // Cleared after opening, so a branch seen at the end can only come from the save.
  app.git.branch.reset();
  edit_document_text(doc(i), 0, 0, "u");
  ASSERT_TRUE(save_document(app, app.documents[i].id, false));
  EXPECT_TRUE(app.git.branch.has_value());
}

// ---- closing ----------------------------------------------------------------------------------

TEST_F(SaveClose, ClosingMovesTheActiveTabAsTheTabStripExpects) {
  // The numbers are tab positions before the close. Rows that set split to 0 show "A" in the split
  // pane; in the second row this is needed because "C" itself is closed.
  struct Case {
    size_t active, closed;
    std::vector<std::string> left;
    size_t now_active;
    size_t split = 2;               // the split pane shows "C" before
    std::string now_split = "C";    // and keeps showing its document after
  } cases[] = {
      {2, 1, {"A", "C"}, 1},  // a tab left of the active one: the same document stays active
      {2, 2, {"A", "B"}, 1, 0, "A"},  // the active tab: its left neighbour
      {0, 0, {"B", "C"}, 0},  // the first tab: the new first
      {1, 7, {"A", "B", "C"}, 1},
      {2, 1, {"A", "C"}, 1, 0, "A"},  // a tab right of the split one
  };
  for (const Case& c : cases) {
    // Each row gets its own app, since closing changes the tabs, the active position and possibly
    // the split.
    AppState a = make_test_app();
    a.documents.clear();
    for (const char* name : {"A", "B", "C"}) {
      Document d = new_untitled_document();
      // The path serves only as a name to compare; no such file is created.
      d.path = dir / name;
      a.documents.push_back(std::move(d));
    }
    activate_position(a, c.active);
    a.layout.split_document = a.documents[c.split].id;
    // Position 7 is past the end, so it becomes an id that matches nothing, and the close must
    // change nothing.
    close_document(a, c.closed < a.documents.size() ? a.documents[c.closed].id : DocumentId{});
    std::vector<std::string> left;
    for (const Document& d : a.documents) left.push_back(d.path->filename());
    EXPECT_EQ(left, c.left) << c.active << " " << c.closed;
    EXPECT_EQ(active_position(a), c.now_active) << c.active << " " << c.closed;
    // The split pane holds an id, not a position. Closing "B" moves "C" from 2 to 1, and the pane
    // still finds it.
    const Document* split = find_document(a, a.layout.split_document);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->path->filename(), c.now_split) << c.active << " " << c.closed;
  }
}

TEST_F(SaveClose, ClosingTheLastTabLeavesAFreshUntitledOne) {
  size_t i = open("only.txt", "x");
  // Opening the file took the place of the untitled document at the start, so the close below
  // really removes the last tab.
  ASSERT_EQ(app.documents.size(), 1u);
  close_document(app, app.documents[i].id);
  ASSERT_EQ(app.documents.size(), 1u);
  EXPECT_FALSE(app.documents[0].path);
  EXPECT_EQ(active_position(app), 0u);
}

TEST_F(SaveClose, CloseOthersKeepsTheChosenFirstThenTheModified) {
  open("A.txt", "a");
  open("B.txt", "b");
  open("C.txt", "c");
  open("D.txt", "d");
  edit_document_text(doc(0), 0, 0, "!");
  edit_document_text(doc(2), 0, 0, "!");
  // A and C are modified, B is chosen and D is unchanged: B moves to the front, A and C follow in
  // their old order, and D is closed.
  close_other_documents(app, app.documents[1].id);
  std::vector<std::string> left;
  for (const Document& d : app.documents) left.push_back(d.path->filename());
  EXPECT_EQ(left, (std::vector<std::string>{"B.txt", "A.txt", "C.txt"}));
  EXPECT_EQ(active_position(app), 0u);
}

// ---- the changed-on-disk answers -------------------------------------------------------------

// Rewrites the file with a modification time clearly after the one the document holds.
void rewrite_later(const fs::path& p, const std::string& bytes, int seconds) {
  // The new time is counted from the file's own time and not from the clock, so it is later even
  // when the test runs within one clock tick.
  auto before = fs::last_write_time(p);
  // The temporary stream closes at the end of this statement. The time must be set after that, or
  // the flush on closing would overwrite it.
  std::ofstream(p.string(), std::ios::binary | std::ios::trunc) << bytes;
  fs::last_write_time(p, before + std::chrono::seconds(seconds));
}

TEST_F(SaveClose, ReloadTakesTheFileAndForgetsFoldsUndoAndTheFlag) {
  size_t i = open("r.cpp", "void f() {\n  a();\n}\n");
  ASSERT_EQ(fold_regions_into(doc(i), {doc(i).fold_regions[0]}), 1u);
  EditorState& editor = app.editors[doc(i).id];
  // Goes through the editor's commit so that an undo step exists for the reload to drop.
  ASSERT_TRUE(commit_active_text(EditTarget{doc(i), &editor, app.settings}, doc(i).text + "// local\n"));
  ASSERT_FALSE(editor.history.undo.empty());
  rewrite_later(dir / "r.cpp", "int theirs;\nint more;\n", 5);
  check_active_document_on_disk(app);
  ASSERT_TRUE(doc(i).changed_on_disk);

  reload_document_from_disk(app, app.documents[i].id);
  EXPECT_EQ(doc(i).text, "int theirs;\nint more;\n");
  EXPECT_EQ(saved_text_of(doc(i)), doc(i).text);
  EXPECT_TRUE(doc(i).folded_blocks.empty());
  EXPECT_TRUE(app.editors[doc(i).id].history.undo.empty());
  EXPECT_FALSE(doc(i).changed_on_disk);
  EXPECT_FALSE(is_modified(doc(i)));
  EXPECT_EQ(doc(i).line_count, 3u);
  EXPECT_EQ(doc(i).modified_time, file_info(dir / "r.cpp")->modified);
  // Settled: the next check finds nothing new.
  check_active_document_on_disk(app);
  EXPECT_FALSE(doc(i).changed_on_disk);
}

TEST_F(SaveClose, ReloadOfAFileThatIsNotUtf8ChangesNothing) {
  size_t i = open("u.txt", "mine\n");
  edit_document_text(doc(i), 0, 0, "edited ");
  // The byte 0xFF never occurs in UTF-8, so the reload must refuse the file.
  rewrite_later(dir / "u.txt", "\xff\xfe bad\n", 5);
  check_active_document_on_disk(app);
  ASSERT_TRUE(doc(i).changed_on_disk);
  reload_document_from_disk(app, app.documents[i].id);
  // The flag stays, so the user can still choose after the failed reload.
  EXPECT_TRUE(doc(i).changed_on_disk);
  EXPECT_EQ(doc(i).text, "edited mine\n");
}

TEST_F(SaveClose, KeepingLocalChangesHidesTheBarUntilTheFileChangesAgain) {
  size_t i = open("k.txt", "base\n");
  edit_document_text(doc(i), 0, 0, "local ");
  rewrite_later(dir / "k.txt", "theirs 1\n", 5);
  check_active_document_on_disk(app);
  ASSERT_TRUE(doc(i).changed_on_disk);

  keep_local_changes(app, app.documents[i].id);
  EXPECT_FALSE(doc(i).changed_on_disk);
  EXPECT_EQ(doc(i).text, "local base\n");
  EXPECT_TRUE(is_modified(doc(i)));
  // The file is still newer than the text that was opened, but this change has been answered and
  // must not raise the bar again.
  check_active_document_on_disk(app);
  EXPECT_FALSE(doc(i).changed_on_disk);

  // Ten seconds past the first rewrite, so 15 past the opened file: a later change than the one
  // answered.
  rewrite_later(dir / "k.txt", "theirs 2\n", 10);
  check_active_document_on_disk(app);
  EXPECT_TRUE(doc(i).changed_on_disk);
}

}  // namespace
}  // namespace tarn::test
