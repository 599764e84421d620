// The logic steps as whole headless frames see them: update messages and the banner, dropped
// paths, a file changed by another process, and the shortcut gate.
#include <gtest/gtest.h>

#include "support/frame_driver.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// The tests change one AppState, by a message, an input event or a direct write, then run a
// headless frame and check what it left in the state, the window title or the banner. Nothing
// sent, dropped or altered on disk is acted on until ui.frame runs, so a frame stands between each
// change and its checks.
constexpr const char* BANNER = "update_banner##panel";

struct Steps : ::testing::Test {
  TempDir dir;
  AppState app = make_test_app();
  HeadlessUi ui;
  void SetUp() override { ui.attach(app); }
  void send(UpdateMessage m) { app.updater.sender.send(std::move(m)); }
};

TEST_F(Steps, UpdateMessagesReachTheStateAndTheBanner) {
  ui.frame(app);
  EXPECT_FALSE(window_shown(BANNER));
  send(UpdateChecking{});
  ui.frame(app);
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(app.updater.status));
  EXPECT_FALSE(window_shown(BANNER));

  UpdateInfo info;
  info.version = "0.2.0";
  send(UpdateAvailable{info});
  ui.frame(app);
  EXPECT_TRUE(window_shown(BANNER));

  app.updater.banner_dismissed = true;
  // The status is still UpdateAvailable here; the flag alone hides the banner.
  ui.frame(app);
  EXPECT_FALSE(window_shown(BANNER));

  // A new offer brings the dismissed banner back.
  info.version = "0.2.1";
  send(UpdateAvailable{info});
  ui.frame(app);
  EXPECT_FALSE(app.updater.banner_dismissed);
  EXPECT_TRUE(window_shown(BANNER));

  for (UpdateMessage m : {UpdateMessage(UpdateDownloading{}), UpdateMessage(UpdateReady{"/tmp/n", std::nullopt})}) {
    send(m);
    ui.frame(app);
    EXPECT_TRUE(window_shown(BANNER));
  }
  send(UpdateError{"offline"});
  ui.frame(app);
  EXPECT_FALSE(window_shown(BANNER));
}

TEST_F(Steps, DroppedFolderAndFile) {
  fs::create_directories(dir / "proj");
  auto file = dir.write("dropped.txt", "x\n");
  FrameInput input;
  // The missing path comes last on purpose: had it been opened, it would have taken the active tab
  // from dropped.txt.
  input.dropped_paths = {dir / "proj", file, dir / "missing"};
  ui.frame(app, input);
  EXPECT_EQ(app.root, std::optional<fs::path>(dir / "proj"));
  EXPECT_EQ(document_title(app.active()), "dropped.txt");
  EXPECT_EQ(ui.window().title, "dropped.txt \u2014 Tarn");
}

TEST_F(Steps, FileChangedByAnotherProgram) {
  auto path = dir.write("watched.txt", "mine\n");
  open_path(app, path);
  size_t i = active_position(app);
  ui.frame(app);
  run_ok({"sh", "-c", "printf 'theirs\\n' > watched.txt"}, dir.path());
  // Two writes can fall within one tick of the file system's clock. Moving the time three seconds
  // on makes the change visible in the timestamp however fast the test runs.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(3));
  ui.frame(app);
  EXPECT_EQ(app.documents[i].text, "theirs\n");
  EXPECT_EQ(app.status_message, "Reloaded watched.txt from disk");

  // Unsaved typing turns the same outside change into a flag: the buffer keeps "theirs\n" plus the
  // " edited" added here, and "again" stays on disk only.
  modify(app, i);
  run_ok({"sh", "-c", "printf 'again\\n' > watched.txt"}, dir.path());
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(3));
  ui.frame(app);
  EXPECT_TRUE(app.documents[i].changed_on_disk);
  EXPECT_EQ(app.documents[i].text, "theirs\n edited");
  EXPECT_EQ(ui.window().title, "\u25CF watched.txt \u2014 Tarn");
}

TEST_F(Steps, ShortcutsWaitWhileAWindowTakesTheKeyboard) {
  auto ctrl_n = [&] {
    FrameInput input;
    InputEvent e = key_event(Key::N, Mods{true, true, false, false});
    e.physical.ctrl = true;
    input.events.push_back(e);
    ui.frame(app, input);
  };
  app.windows.goto_line_open = true;
  size_t before = app.documents.size();
  ctrl_n();
  EXPECT_EQ(app.documents.size(), before);
  app.windows.goto_line_open = false;
  app.windows.about_open = true;  // the About window does not block them
  ctrl_n();
  // One more, not two: the key pressed while the go-to-line window was open was dropped, not held
  // back for later.
  EXPECT_EQ(app.documents.size(), before + 1);
}

}  // namespace
}  // namespace tarn::test
