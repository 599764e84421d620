// Replies that arrive frames later name their document by id. In headless frames with the task
// runner, a Save As dialog (a zenity that answers when the test says), a close prompt and a git
// diff (a git that holds "diff HEAD" until the test lets it go) wait while files are dropped,
// tabs close and move and other jobs land; each reply then lands on the document it was asked
// for, or is dropped with a message, never applied to whichever document took its place.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/frame_driver.h"
#include "window/background_dialogs.h"
#include "window/background_git.h"
#include "window/document_actions.h"
#include "window/modal_actions.h"
#include "window/project.h"
#include "window/run_command.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DocumentIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    init_git_repo(repo.path());
    repo.write("tracked.txt", "one\n");
    repo.write("a.txt", "alpha\n");
    repo.write("b.txt", "beta\n");
    run_ok({"git", "add", "."}, repo.path());
    run_ok({"git", "commit", "-q", "-m", "init"}, repo.path());
    repo.write("tracked.txt", "one\ntwo\n");  // a change to show as a diff
    notes = drops.write("notes.txt", "dropped notes\n");
    std::string git = run_ok({"sh", "-c", "command -v git"});
    git.erase(git.find_last_not_of('\n') + 1);
    // The save dialog answers once the test writes the answer; the git diff against HEAD waits
    // while the hold file exists. Both poll the way a person would be slow, never the test.
    write_script(bin / "zenity",
                 "d=$(dirname \"$0\")\n"
                 "while [ ! -f \"$d/answer\" ]; do sleep 0.02; done\n"
                 "cat \"$d/answer\"\n");
    write_script(bin / "git",
                 "d=$(dirname \"$0\")\n"
                 "case \" $* \" in *\" HEAD \"*) while [ -f \"$d/hold_diff\" ]; do sleep 0.02; done;; esac\n"
                 "exec '" + git + "' \"$@\"\n");
    ui.attach(app);
    ui.frame(app);
    ui.frame(app);
    start_background_work(app);
    set_project_root(app, repo.path());
  }
  void TearDown() override { stop_background_work(app); }

  void frame() {
    ui.frame(app, input);
    input = FrameInput{};
  }
  // Frames until `done`, within a deadline generous for a loaded machine.
  template <class F>
  bool frames_until(F done) {
    return eventually([&] {
      frame();
      return done();
    }, 60s);
  }
  void drop(const fs::path& path) {
    input.dropped_paths = {path};
    frame();
  }
  void answer_save_dialog(const fs::path& path) {
    bin.publish("answer", path.string() + "\n");
    ASSERT_TRUE(frames_until([&] { return !native_dialog_open(app); }));
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const Document& d : app.documents) out.push_back(document_title(d));
    return out;
  }
  const Document* titled(const std::string& title) const {
    for (const Document& d : app.documents)
      if (document_title(d) == title) return &d;
    return nullptr;
  }

  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir repo, drops, bin;
  ScopedEnv path{"PATH", bin.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")};
  fs::path notes;
  AppState app = make_test_app();
  HeadlessUi ui;
  FrameInput input;
};

// The reported fault: Save on the empty untitled tab, a file dropped while the dialog is up
// takes that tab's place, then a path is picked. The dropped file must keep its own path.
TEST_F(DocumentIdentity, ASaveAsForATabADropReplacedSavesNothing) {
  ASSERT_EQ(titles(), (std::vector<std::string>{"untitled"}));
  run_command(app, "file.save");
  ASSERT_TRUE(native_dialog_open(app));
  drop(notes);
  ASSERT_EQ(titles(), (std::vector<std::string>{"notes.txt"}));

  const fs::path chosen = drops / "chosen.txt";
  answer_save_dialog(chosen);
  EXPECT_FALSE(fs::exists(chosen)) << "the dropped file's text went to the picked path";
  ASSERT_EQ(titles(), (std::vector<std::string>{"notes.txt"}));
  EXPECT_EQ(app.documents[0].path, std::optional<fs::path>(fs::canonical(notes)));
  EXPECT_EQ(read_file(notes), "dropped notes\n");
  EXPECT_EQ(app.status_message, "Not saved: the tab was closed while the save dialog was open");
}

TEST_F(DocumentIdentity, EveryReplyLandsOnItsOwnDocument) {
  open_path(app, repo / "a.txt");  // takes the start-up tab's place
  open_path(app, repo / "b.txt");
  run_command(app, "file.new");
  Document& draft = app.active();
  set_document_text(draft, "draft\n");
  const DocumentId draft_id = draft.id;
  const DocumentId a_id = app.documents[0].id;

  // 1. A Save As dialog for the untitled draft, and a git diff held back, both pending.
  run_command(app, "file.save");
  ASSERT_TRUE(native_dialog_open(app));
  bin.write("hold_diff", "");
  // The status of this repository, not of a folder read before the project was set.
  ASSERT_TRUE(frames_until([&] {
    return app.git.unstaged.size() == 1 && app.git.unstaged.front().rel_path == "tracked.txt";
  }));
  open_git_diff(app, app.git.unstaged.front());

  // Meanwhile: a file is dropped (a new tab, now active), a tab closes, the tabs move on.
  drop(notes);
  EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt", "b.txt", "untitled", "notes.txt"}));
  close_document(app, app.documents[1].id);  // b.txt: the draft moves one tab to the left
  run_command(app, "tabs.next");              // from notes.txt, wrapping to a.txt
  EXPECT_EQ(document_title(app.active()), "a.txt");

  // The dialog's answer saves the draft it was asked for, wherever its tab now stands.
  const fs::path chosen = drops / "chosen.txt";
  answer_save_dialog(chosen);
  EXPECT_EQ(read_file(chosen), "draft\n");
  const Document* saved = find_document(app, draft_id);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->path, std::optional<fs::path>(chosen));
  EXPECT_EQ(read_file(notes), "dropped notes\n");
  EXPECT_EQ(read_file(repo / "a.txt"), "alpha\n");
  EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt", "chosen.txt", "notes.txt"}));

  // 2. A close prompt for a.txt, a jump asked for it, and the diff still held back.
  set_document_text(*find_document(app, a_id), "alpha edited\n");
  run_command(app, "file.close_tab");
  ASSERT_TRUE(std::holds_alternative<PromptCloseDocument>(app.windows.pending_prompt));
  app.windows.goto_line_input = "2";
  act_on_go_to_line(app, true, false);
  ASSERT_TRUE(app.pending_jump);
  EXPECT_EQ(app.pending_jump->document, a_id);

  // The diff's reply reaches the channel and is taken at the start of the next frame, before
  // any editor draws: it adds the diff document and makes it active, so the jump meant for
  // a.txt is dropped instead of moving the caret of whichever document is drawn.
  fs::remove(bin / "hold_diff");
  std::optional<TaskDone<BackgroundMessage>> diff_reply;
  ASSERT_TRUE(eventually([&] {
    while (auto done = app.background.results.try_recv()) {
      if (std::holds_alternative<GitDiffRead>(done->value)) diff_reply = std::move(done);
      else apply_background_result(app, std::move(*done));
    }
    return diff_reply.has_value();
  }, 60s));
  ASSERT_TRUE(app.pending_jump);  // still waiting: no frame ran since it was asked for
  apply_background_result(app, std::move(*diff_reply));
  frame();
  const Document* diff = titled("Diff: tracked.txt");
  ASSERT_NE(diff, nullptr);
  EXPECT_EQ(app.active().id, diff->id);
  ASSERT_TRUE(std::holds_alternative<DiffPayload>(diff->kind));
  EXPECT_FALSE(std::get<DiffPayload>(diff->kind).lines.empty());
  EXPECT_FALSE(app.pending_jump);
  EXPECT_EQ(titles(), (std::vector<std::string>{"a.txt", "chosen.txt", "notes.txt", "Diff: tracked.txt"}));
  // a.txt, shown again, keeps its caret where it was: the jump went nowhere.
  activate_position(app, 0);
  frame();
  EXPECT_EQ(app.editors[a_id].cursor, 0u);
  activate_position(app, 3);

  // Another tab closes before the prompt is answered; "Don't Save" still closes a.txt only.
  close_document(app, find_document(app, draft_id)->id);
  EXPECT_EQ(act_on_prompt_answer(app, PromptAnswer::DontSave), false);
  EXPECT_EQ(titles(), (std::vector<std::string>{"notes.txt", "Diff: tracked.txt"}));
  EXPECT_EQ(read_file(repo / "a.txt"), "alpha\n");
  EXPECT_EQ(app.active().id, diff->id) << "closing a.txt keeps the active diff";

  // 3. A prompt whose document closes by another way before the answer: dropped, with a message.
  Document& dropped = *find_document(app, app.documents[0].id);
  set_document_text(dropped, "notes edited\n");
  app.windows.pending_prompt = PromptCloseDocument{dropped.id};
  const DocumentId dropped_id = dropped.id;
  close_document(app, dropped_id);
  app.status_message.clear();
  EXPECT_EQ(act_on_prompt_answer(app, PromptAnswer::Save), false);
  EXPECT_EQ(app.status_message, "Nothing to close: the tab was already closed");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Diff: tracked.txt"}));
  EXPECT_EQ(read_file(notes), "dropped notes\n");
}

}  // namespace
}  // namespace tarn::test
