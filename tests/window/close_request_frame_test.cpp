// The close request and the unsaved-changes prompt in whole headless frames: the prompt's
// buttons are clicked through the mouse, Escape is a real key press, and the outcome is
// checked on disk (the files and session.json).
#include <gtest/gtest.h>

#include "support/frame_driver.h"
#include "window/modals_view.h"
#include "folding/folding.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> PROMPT_BUTTONS = {"Save", "Don't Save", "Cancel"};

struct CloseFrames : ::testing::Test {
  TempDir dir;
  TempDir home;
  ScopedHome scoped{home.path()};
  AppState app = make_test_app();
  HeadlessUi ui;
  void SetUp() override { ui.attach(app); }
  fs::path session() const { return home / ".config/tarn/session.json"; }

  // Runs frames until one ends the process; its status, or none.
  template <class Fn>
  std::optional<int> until_exit(Fn&& fn) {
    try {
      fn();
    } catch (const ProcessExit& e) {
      return e.status;
    }
    return std::nullopt;
  }
  void request_close() {
    FrameInput input;
    input.close_requested = true;
    ui.frame(app, input);
  }
  void press(Key key) {
    FrameInput input;
    input.events.push_back(key_event(key));
    ui.frame(app, input);
  }
  void click_prompt_button(size_t index) {
    ImVec2 at = bottom_row_button_center(PROMPT_ID, PROMPT_BUTTONS, index);
    click_at(ui, app, at, button_id(PROMPT_ID, PROMPT_BUTTONS[index].c_str()));
  }
  // A modified document with a file, and the quit prompt on screen.
  size_t modified_then_close() {
    open_path(app, dir.write("notes.txt", "saved\n"));
    size_t i = active_position(app);
    modify(app, i);
    ui.frame(app);
    request_close();
    ui.frame(app);
    return i;
  }
};

TEST_F(CloseFrames, NothingModifiedSavesTheSessionAndExits) {
  ui.frame(app);
  ASSERT_FALSE(fs::exists(session()));
  EXPECT_EQ(until_exit([&] { request_close(); }), std::optional<int>(0));
  EXPECT_TRUE(fs::exists(session()));
}

TEST_F(CloseFrames, ModifiedDocumentShowsThePrompt) {
  modified_then_close();
  EXPECT_TRUE(std::holds_alternative<PromptQuit>(app.windows.pending_prompt));
  EXPECT_TRUE(window_shown(PROMPT_ID));
  EXPECT_EQ(ui.window().title, "\u25CF notes.txt \u2014 Tarn");
}

TEST_F(CloseFrames, SaveWritesTheFileAndExits) {
  modified_then_close();
  EXPECT_EQ(until_exit([&] { click_prompt_button(0); }), std::optional<int>(0));
  EXPECT_EQ(read_file(dir / "notes.txt"), "saved\n edited");
  EXPECT_TRUE(fs::exists(session()));
  EXPECT_TRUE(app.windows.quit_confirmed);
}

TEST_F(CloseFrames, DontSaveExitsWithoutWriting) {
  modified_then_close();
  fs::remove(session());  // opening the file saved it once already
  EXPECT_EQ(until_exit([&] { click_prompt_button(1); }), std::optional<int>(0));
  EXPECT_EQ(read_file(dir / "notes.txt"), "saved\n");
  EXPECT_TRUE(fs::exists(session()));
}

TEST_F(CloseFrames, CancelKeepsRunningAndTheEdits) {
  size_t i = modified_then_close();
  EXPECT_EQ(until_exit([&] { click_prompt_button(2); }), std::nullopt);
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
  EXPECT_TRUE(is_modified(app.documents[i]));
  EXPECT_EQ(read_file(dir / "notes.txt"), "saved\n");
  ui.frame(app);
  EXPECT_FALSE(window_shown(PROMPT_ID));
  // The next close request asks again.
  request_close();
  ui.frame(app);
  EXPECT_TRUE(window_shown(PROMPT_ID));
}

TEST_F(CloseFrames, EscapeCancels) {
  modified_then_close();
  EXPECT_EQ(until_exit([&] { press(Key::Escape); }), std::nullopt);
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
  EXPECT_EQ(read_file(dir / "notes.txt"), "saved\n");
}

TEST_F(CloseFrames, ClickingBesideThePromptDoesNothing) {
  modified_then_close();
  click_at(ui, app, ImVec2(20, ui.height() - 20));
  EXPECT_TRUE(std::holds_alternative<PromptQuit>(app.windows.pending_prompt));
  EXPECT_TRUE(window_shown(PROMPT_ID));
}

TEST_F(CloseFrames, KeysForThePromptNeverReachTheWindowsBelow) {
  modified_then_close();
  app.windows.settings_open = true;
  ui.frame(app);
  press(Key::Escape);
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
  EXPECT_TRUE(app.windows.settings_open);
}

TEST_F(CloseFrames, CloseDocumentPromptDontSaveClosesIt) {
  open_path(app, dir.write("a.txt", "a\n"));
  size_t a = active_position(app);
  open_path(app, dir.write("b.txt", "b\n"));
  modify(app, a);
  size_t before = app.documents.size();
  app.windows.pending_prompt = PromptCloseDocument{app.documents[a].id};
  ui.frame(app);
  ui.frame(app);
  ASSERT_TRUE(window_shown(PROMPT_ID));
  click_prompt_button(1);
  EXPECT_EQ(app.documents.size(), before - 1);
  EXPECT_EQ(read_file(dir / "a.txt"), "a\n");
  for (const auto& d : app.documents) EXPECT_NE(document_title(d), "a.txt");
}

TEST_F(CloseFrames, CloseDocumentPromptSaveWritesThenCloses) {
  open_path(app, dir.write("a.txt", "a\n"));
  size_t a = active_position(app);
  open_path(app, dir.write("b.txt", "b\n"));
  modify(app, a);
  size_t before = app.documents.size();
  app.windows.pending_prompt = PromptCloseDocument{app.documents[a].id};
  ui.frame(app);
  ui.frame(app);
  click_prompt_button(0);
  EXPECT_EQ(app.documents.size(), before - 1);
  EXPECT_EQ(read_file(dir / "a.txt"), "a\n edited");
}

// A close request while a file dialog is open: both are modal. The prompt is answered first
// (the dialog waits, hidden, with what was typed), then the dialog comes back and answers too.
TEST_F(CloseFrames, PromptOverAnOpenFileDialogThenTheDialogAgain) {
  open_path(app, dir.write("notes.txt", "saved\n"));
  modify(app, active_position(app));
  app.windows.file_dialog = FileDialogNewFile{dir.path()};
  app.windows.file_dialog_input = "new.txt";
  ui.frame(app);
  ui.frame(app);
  ASSERT_TRUE(window_shown(FILE_DIALOG_ID));

  request_close();
  ui.frame(app);
  EXPECT_TRUE(window_shown(PROMPT_ID));
  EXPECT_FALSE(window_shown(FILE_DIALOG_ID));
  EXPECT_TRUE(app.windows.file_dialog.has_value());

  // Escape answers the prompt only; the dialog is still pending and shows again.
  press(Key::Escape);
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));
  ASSERT_TRUE(app.windows.file_dialog.has_value());
  ui.frame(app);
  ui.frame(app);
  EXPECT_TRUE(window_shown(FILE_DIALOG_ID));
  EXPECT_FALSE(window_shown(PROMPT_ID));
  EXPECT_EQ(app.windows.file_dialog_input, "new.txt");

  // The dialog answers for itself again.
  press(Key::Escape);
  EXPECT_FALSE(app.windows.file_dialog.has_value());
  ui.frame(app);
  EXPECT_FALSE(window_shown(FILE_DIALOG_ID));
}

TEST_F(CloseFrames, PromptOverAnOpenFileDialogCanQuit) {
  open_path(app, dir.write("notes.txt", "saved\n"));
  modify(app, active_position(app));
  app.windows.file_dialog = FileDialogDelete{dir / "notes.txt"};
  ui.frame(app);
  ui.frame(app);
  request_close();
  ui.frame(app);
  EXPECT_EQ(until_exit([&] { click_prompt_button(1); }), std::optional<int>(0));
  EXPECT_TRUE(fs::exists(dir / "notes.txt"));
}

// A dialog whose state vanished without its close flag (an action that cleared it) must not
// leave a modal behind that blocks the window.
TEST_F(CloseFrames, VanishedFileDialogLeavesNoModalBehind) {
  app.windows.file_dialog = FileDialogNewFolder{dir.path()};
  ui.frame(app);
  ui.frame(app);
  ASSERT_NE(ImGui::GetTopMostPopupModal(), nullptr);
  app.windows.file_dialog.reset();
  ui.frame(app);
  EXPECT_EQ(ImGui::GetTopMostPopupModal(), nullptr);
  EXPECT_FALSE(window_shown(FILE_DIALOG_ID));
}

}  // namespace
}  // namespace tarn::test
