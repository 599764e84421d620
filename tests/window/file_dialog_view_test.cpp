// The file dialogs in whole headless frames: typing goes to the name field, Enter creates,
// Escape cancels, and Enter in the Delete dialog deletes nothing.
#include "window/file_dialog_view.h"

#include <gtest/gtest.h>

#include "app/headless.h"
#include "support/fixtures.h"
#include "window/project.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Opens each dialog by setting the file_dialog state directly, then steps whole frames on a
// headless UI and checks the state and the disk. SetUp attaches the UI before it sets the project
// root and draws one frame. Member order matters: scoped_home takes its path from home, so home is
// built first and destroyed after it.
struct FileDialogs : ::testing::Test {
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui{1100, 720};

  void SetUp() override {
    ui.attach(app);
    set_project_root(app, dir.path());
    ui.frame(app);
  }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) ui.frame(app);
  }
  void type(const std::string& text) {
    FrameInput input;
    append_text_events(input, text);
    ui.frame(app, input);
  }
  void press(Key key) {
    FrameInput input;
    input.events.push_back(key_event(key, {}));
    ui.frame(app, input);
  }
};

TEST_F(FileDialogs, EnterCreatesTheTypedFileAndEscapeCancels) {
  app.windows.file_dialog = FileDialogNewFile{dir.path()};
  app.windows.file_dialog_input.clear();
  frames();
  // The spaces stay in the input but not in the created name, so they are dropped on Enter, not
  // while typing.
  type("  made.txt ");
  EXPECT_EQ(app.windows.file_dialog_input, "  made.txt ");
  press(Key::Enter);
  EXPECT_FALSE(app.windows.file_dialog);
  EXPECT_TRUE(fs::is_regular_file(dir / "made.txt"));
  EXPECT_EQ(app.active().path->filename(), "made.txt");

  app.windows.file_dialog = FileDialogNewFolder{dir.path()};
  // A usable name is already in place, so only Escape keeps the folder from being made.
  app.windows.file_dialog_input = "never";
  frames();
  press(Key::Escape);
  EXPECT_FALSE(app.windows.file_dialog);
  EXPECT_FALSE(fs::exists(dir / "never"));
}

TEST_F(FileDialogs, EnterInTheDeleteDialogDeletesNothing) {
  dir.write("keep.txt", "k");
  app.windows.file_dialog = FileDialogDelete{dir / "keep.txt"};
  frames();
  press(Key::Enter);
  // Further frames give a late effect of Enter time to show before the checks.
  frames();
  EXPECT_TRUE(app.windows.file_dialog);
  EXPECT_TRUE(fs::exists(dir / "keep.txt"));
  press(Key::Escape);
  EXPECT_FALSE(app.windows.file_dialog);
  EXPECT_TRUE(fs::exists(dir / "keep.txt"));
}

}  // namespace
}  // namespace tarn::test
