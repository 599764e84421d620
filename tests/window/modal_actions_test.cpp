// What the frame does with the floating windows' replies and the unsaved-changes prompt's
// answers, called without a frame.
#include "window/modal_actions.h"

#include <gtest/gtest.h>

#include "document/document_edit.h"
#include "tabs/goto_line.h"
#include "window/open_path.h"
#include "support/fixtures.h"
#include "support/save_fault.h"
#include "folding/folding.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order: home has to exist before scoped takes its path, and both
// stand before app, so the app is made with the scoped home already in place.
struct Prompt : ::testing::Test {
  TempDir dir;
  TempDir home;
  ScopedHome scoped{home.path()};
  AppState app = make_test_app();
  // The opened file becomes the active tab, so the active position is its own. In a fresh app the
  // first file takes over the untouched untitled tab: a.txt gets 0 and b.txt gets 1. The position
  // holds only until a tab before it is removed.
  size_t open(const std::string& name, const std::string& text) {
    open_path(app, dir.write(name, text));
    return active_position(app);
  }
  // Inserts at offset 0 without saving: "a\n" becomes "edit a\n" in memory while the disk keeps
  // "a\n", so reading the file back tells whether a save took place.
  void modify(size_t i) { edit_document_text(app.documents[i], 0, 0, "edit "); }
  fs::path session() const { return home / ".config/tarn/session.json"; }
  // Runs the answer; the exit status when the process was told to end.
  std::optional<int> answer(PromptAnswer a) {
    // The end of the process arrives here as a ProcessExit exception, which lets a test compare
    // the status and carry on. An empty result therefore means that the call returned and the app
    // stays open.
    try {
      bool ended = act_on_prompt_answer(app, a);
      EXPECT_FALSE(ended) << "ended without calling exit_process";
      return std::nullopt;
    } catch (const ProcessExit& e) {
      return e.status;
    }
  }
};

TEST_F(Prompt, Texts) {
  size_t a = open("a.txt", "a\n");
  size_t b = open("b.txt", "b\n");
  modify(a);
  modify(b);
  app.windows.pending_prompt = PromptQuit{};
  EXPECT_EQ(prompt_text(app), "2 file(s) have unsaved changes. Save before quitting?");
  // b.txt was opened last and is the active tab, so the name in the text has to come from the id
  // in the prompt.
  app.windows.pending_prompt = PromptCloseDocument{app.documents[a].id};
  EXPECT_EQ(prompt_text(app), "Save changes to \"a.txt\"?");
  app.documents.push_back(new_untitled_document());
  app.windows.pending_prompt = PromptCloseDocument{app.documents.back().id};
  EXPECT_EQ(prompt_text(app), "Save changes to \"untitled\"?");
  app.windows.pending_prompt = PromptCloseDocument{DocumentId{}};  // no open document
  EXPECT_EQ(prompt_text(app), "");
  app.windows.pending_prompt = PromptNone{};
  EXPECT_EQ(prompt_text(app), "");
}

TEST_F(Prompt, CloseDocumentAnswers) {
  struct Case {
    PromptAnswer answer;
    bool read_only;
    bool closed;
    const char* on_disk;
  } cases[] = {
      {PromptAnswer::Save, false, true, "edit a\n"},
      {PromptAnswer::Save, true, false, "a\n"},  // a failed save keeps the document open
      {PromptAnswer::DontSave, false, true, "a\n"},
      {PromptAnswer::Cancel, false, false, "a\n"},
  };
  for (const auto& c : cases) {
    // A new app drops the tabs of the case before, and opening writes a.txt afresh, so the "edit
    // a\n" saved by the first case does not reach the second. Each case starts with two tabs:
    // closing leaves 1, staying open leaves 2.
    app = make_test_app();
    size_t i = open("a.txt", "a\n");
    open("b.txt", "b\n");
    modify(i);
    app.documents[i].read_only = c.read_only;
    size_t before = app.documents.size();
    app.windows.pending_prompt = PromptCloseDocument{app.documents[i].id};
    EXPECT_EQ(answer(c.answer), std::nullopt);
    // The prompt goes away after each of the answers, the failed save included; the document then
    // stays open with no question pending.
    EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
    EXPECT_EQ(app.documents.size(), c.closed ? before - 1 : before) << static_cast<int>(c.answer);
    EXPECT_EQ(read_file(dir / "a.txt"), c.on_disk) << static_cast<int>(c.answer);
  }
}

TEST_F(Prompt, CloseForAClosedDocumentIsDroppedWithAMessage) {
  size_t a = open("a.txt", "a\n");
  open("b.txt", "b\n");
  modify(a);
  // The id is copied before the erase, because afterwards position a belongs to another document.
  const DocumentId asked = app.documents[a].id;
  app.windows.pending_prompt = PromptCloseDocument{asked};
  // Closed by another way while the prompt waited; a new tab now stands where it stood.
  app.documents.erase(app.documents.begin() + static_cast<long>(a));
  // One tab out and one in keeps the count at 2. A close that went by position would remove this
  // untitled tab and leave 1.
  app.documents.insert(app.documents.begin() + static_cast<long>(a), new_untitled_document());
  const size_t before = app.documents.size();
  EXPECT_EQ(answer(PromptAnswer::DontSave), std::nullopt);
  EXPECT_EQ(app.documents.size(), before);  // the document now at its place stays open
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
  EXPECT_EQ(app.status_message, "Nothing to close: the tab was already closed");
  // Asked before it is drawn, the prompt is dropped the same way.
  app.windows.pending_prompt = PromptCloseDocument{asked};
  // True reports that the prompt was dropped; no answer is needed for that.
  EXPECT_TRUE(drop_prompt_for_closed_document(app));
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
}

TEST_F(Prompt, QuitSaveWritesEveryModifiedFileThenExits) {
  size_t a = open("a.txt", "a\n");
  size_t b = open("b.txt", "b\n");
  // Left unmodified, so the quit has to pass over a tab with nothing to save.
  open("c.txt", "c\n");
  modify(a);
  modify(b);
  app.windows.pending_prompt = PromptQuit{};
  EXPECT_EQ(answer(PromptAnswer::Save), std::optional<int>(0));
  EXPECT_EQ(read_file(dir / "a.txt"), "edit a\n");
  EXPECT_EQ(read_file(dir / "b.txt"), "edit b\n");
  EXPECT_TRUE(app.windows.quit_confirmed);
  EXPECT_TRUE(fs::exists(session()));
}

TEST_F(Prompt, QuitSaveStopsAtTheFirstFailure) {
  size_t a = open("a.txt", "a\n");
  size_t b = open("b.txt", "b\n");
  modify(a);
  modify(b);
  // a.txt comes before b.txt in tab order, so its refusal comes first and b.txt still holds "b\n"
  // on disk.
  app.documents[a].read_only = true;
  app.windows.pending_prompt = PromptQuit{};
  EXPECT_EQ(answer(PromptAnswer::Save), std::nullopt);
  EXPECT_EQ(read_file(dir / "b.txt"), "b\n");  // not reached
  EXPECT_FALSE(app.windows.quit_confirmed);
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
  EXPECT_EQ(app.status_message, "File is read-only");
}

// Quitting with Save on a full disk must not quit: the unsaved text would be lost with the
// process.
TEST_F(Prompt, QuitSaveOnAFullDiskStaysOpenWithTheTextModified) {
  size_t a = open("a.txt", "a\n");
  modify(a);
  app.windows.pending_prompt = PromptQuit{};
  {
    // The fault lasts only for this block; the second answer further down runs after it has been
    // destroyed.
    InjectedSaveFault full(SaveStep::Write, ENOSPC);
    EXPECT_EQ(answer(PromptAnswer::Save), std::nullopt);
  }
  EXPECT_FALSE(app.windows.quit_confirmed);
  EXPECT_EQ(read_file(dir / "a.txt"), "a\n");
  // A failed write must leave the document marked as modified, or a later quit would not count it
  // among the unsaved files.
  EXPECT_TRUE(is_modified(app.documents[a]));
  EXPECT_EQ(app.status_message, "Save failed: No space left on device (os error 28)");
  // With room again the same answer saves and quits.
  app.windows.pending_prompt = PromptQuit{};
  EXPECT_EQ(answer(PromptAnswer::Save), std::optional<int>(0));
  EXPECT_EQ(read_file(dir / "a.txt"), "edit a\n");
}

TEST_F(Prompt, QuitDontSaveExitsWithoutWriting) {
  size_t a = open("a.txt", "a\n");
  modify(a);
  app.windows.pending_prompt = PromptQuit{};
  // Discarding the changes is still a normal end, with status 0 as after a save.
  EXPECT_EQ(answer(PromptAnswer::DontSave), std::optional<int>(0));
  EXPECT_EQ(read_file(dir / "a.txt"), "a\n");
  EXPECT_TRUE(app.windows.quit_confirmed);
  EXPECT_TRUE(fs::exists(session()));
}

TEST_F(Prompt, QuitCancelKeepsEverything) {
  size_t a = open("a.txt", "a\n");
  modify(a);
  app.windows.pending_prompt = PromptQuit{};
  EXPECT_EQ(answer(PromptAnswer::Cancel), std::nullopt);
  EXPECT_FALSE(app.windows.quit_confirmed);
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
  EXPECT_TRUE(is_modified(app.documents[a]));
  EXPECT_EQ(read_file(dir / "a.txt"), "a\n");
}

TEST(WindowReplies, QuickOpenPickOpensAndCloses) {
  TempDir dir;
  AppState app = make_test_app();
  app.quick_open.open = true;
  app.quick_open.query = "a";
  // Neither a pick nor a close: the window stays as it is, so a frame without a reply changes
  // nothing.
  act_on_quick_open(app, std::nullopt, false);
  EXPECT_TRUE(app.quick_open.open);
  // A pick closes the window by itself, although the close argument is false.
  act_on_quick_open(app, dir.write("a.txt", "a\n"), false);
  EXPECT_FALSE(app.quick_open.open);
  EXPECT_EQ(app.quick_open.query, "");
  EXPECT_EQ(document_title(app.active()), "a.txt");
  app.quick_open.open = true;
  app.quick_open.query = "zz";
  // Closing without a pick empties the query too, so the next opening starts blank.
  act_on_quick_open(app, std::nullopt, true);
  EXPECT_FALSE(app.quick_open.open);
  EXPECT_EQ(app.quick_open.query, "");
}

TEST(WindowReplies, PalettePickEmptiesTheQuery) {
  AppState app = make_test_app();
  app.palette.open = true;
  app.palette.query = "about";
  // The pick is a command id. Its command runs in the same call that closes the palette, which
  // about_open shows.
  act_on_palette(app, std::string("help.about"), false);
  EXPECT_FALSE(app.palette.open);
  EXPECT_EQ(app.palette.query, "");
  EXPECT_TRUE(app.windows.about_open);
}

TEST(WindowReplies, GoToLineKeepsTheTypedText) {
  AppState app = make_test_app();
  set_document_text(app.active(), "a\nb\nc\n");
  app.windows.goto_line_open = true;
  app.windows.goto_line_input = "3";
  act_on_go_to_line(app, true, false);
  EXPECT_FALSE(app.windows.goto_line_open);
  // Unlike the queries of quick open and the palette, the typed line number outlives the window.
  EXPECT_EQ(app.windows.goto_line_input, "3");
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, go_to_line_offset("3", "a\nb\nc\n")));
}

TEST(WindowReplies, FileDialogActionRunsOnceThenCloses) {
  AppState app = make_test_app();
  app.windows.file_dialog = FileDialogNewFile{"/tmp"};
  int runs = 0;
  std::optional<DeferredAction> action = DeferredAction([&](AppState& a) {
    ++runs;
    a.status_message = "ran";
  });
  // The action is run and the caller's optional emptied, but the dialog stays open because the
  // close argument is false.
  act_on_file_dialog(app, action, false);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(action.has_value());
  EXPECT_TRUE(app.windows.file_dialog.has_value());
  // The same optional, now empty, goes in again: the dialog closes and the count stays at 1, so an
  // action cannot run a second time on a later frame.
  act_on_file_dialog(app, action, true);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(app.windows.file_dialog.has_value());
}

}  // namespace
}  // namespace tarn::test
