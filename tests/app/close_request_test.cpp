// The close request in a real window under Xvfb, checked from outside: a window-manager close
// message, the exit status, the file on disk and session.json. The document is modified
// through the command palette (Duplicate Line), and the prompt's buttons are clicked where a
// headless twin of the same frame lays them out.
#include <gtest/gtest.h>

#include "support/frame_driver.h"
#include "window/modals_view.h"
#include "support/fixtures.h"
#include "support/xvfb_ui.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;


// Where the prompt's button `index` sits in a 1100 × 720 window with the default look, for
// "1 file(s) have unsaved changes…": the same frame code drawn headless.
ImVec2 prompt_button(size_t index) {
  TempDir dir, home;
  ScopedHome scoped(home.path());
  AppState app = make_test_app();
  HeadlessUi ui(1100, 720);
  ui.attach(app);
  open_path(app, dir.write("notes.txt", "saved\n"));
  modify(app, active_position(app));
  app.windows.pending_prompt = PromptQuit{};
  for (int i = 0; i < 3; ++i) ui.frame(app);
  return bottom_row_button_center(PROMPT_ID, {"Save", "Don't Save", "Cancel"}, index);
}

struct RealClose : ::testing::Test {
  XvfbServer x;
  TempDir home, dir;
  fs::path file;
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    file = dir.write("notes.txt", "saved\n");
  }
  fs::path session() const { return home / ".config/tarn/session.json"; }

  // Waits for the window to show the file, ready for keys.
  void wait_until_ready(TarnProcess& tarn, unsigned long win) {
    ASSERT_EQ(wait_for_title(x.display(), win, "notes.txt \u2014 Tarn"), "notes.txt \u2014 Tarn") << tarn.stderr_text();
  }
  // Duplicates the first line through the palette and waits for the modified title.
  void modify_through_palette(TarnProcess& tarn, unsigned long win) {
    ASSERT_TRUE(xdotool_key(x.display(), win, "ctrl+shift+p"));
    ASSERT_TRUE(xdotool_type(x.display(), win, "duplicate line"));
    ASSERT_TRUE(xdotool_key(x.display(), win, "Return"));
    ASSERT_EQ(wait_for_title(x.display(), win, "\u25CF notes.txt \u2014 Tarn"), "\u25CF notes.txt \u2014 Tarn")
        << tarn.stderr_text();
  }
  // A close request that must not end the process: the prompt comes up over the window (most
  // of the picture changes) and the process keeps running with its title.
  void close_and_expect_prompt(TarnProcess& tarn, unsigned long win) {
    auto before = idle_picture(x.display(), win);
    ASSERT_TRUE(before);
    ASSERT_TRUE(send_close_request(x.display(), win));
    auto prompt = idle_picture(x.display(), win);
    ASSERT_TRUE(prompt);
    EXPECT_GT(pixels_differing(*prompt, *before), 20000u) << "no prompt after the close request" << tarn.stderr_text();
    EXPECT_TRUE(tarn.running());
    EXPECT_EQ(window_title(x.display(), win), std::optional<std::string>("\u25CF notes.txt \u2014 Tarn"));
  }
};

TEST_F(RealClose, NothingModifiedExitsWithTheSession) {
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  wait_until_ready(tarn, *win);
  ASSERT_TRUE(send_close_request(x.display(), *win));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  ASSERT_TRUE(fs::exists(session()));
  EXPECT_NE(read_file(session()).find("notes.txt"), std::string::npos);
  EXPECT_EQ(read_file(file), "saved\n");
}

TEST_F(RealClose, ModifiedAsksThenEscapeCancelsThenDontSaveQuits) {
  ImVec2 dont_save = prompt_button(1);
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  wait_until_ready(tarn, *win);
  modify_through_palette(tarn, *win);
  fs::remove(session());  // opening the file wrote it; the quit must write it again

  auto modified = idle_picture(x.display(), *win);
  ASSERT_TRUE(modified);
  close_and_expect_prompt(tarn, *win);
  ASSERT_TRUE(xdotool_key(x.display(), *win, "Escape"));
  // Cancel: the prompt goes and the window looks as before the close request.
  auto cancelled = idle_picture(x.display(), *win);
  ASSERT_TRUE(cancelled);
  EXPECT_LT(pixels_differing(*cancelled, *modified), 2000u) << "the prompt stays after Escape";
  EXPECT_TRUE(tarn.running()) << "still running after Cancel";
  EXPECT_FALSE(fs::exists(session()));

  close_and_expect_prompt(tarn, *win);
  auto shot = capture_window(x.display(), *win);
  if (shot) write_png(screenshot_dir() / "close_prompt.png", *shot);
  ASSERT_TRUE(xdotool_click(x.display(), *win, static_cast<int>(dont_save.x), static_cast<int>(dont_save.y)));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  EXPECT_EQ(read_file(file), "saved\n");
  EXPECT_TRUE(fs::exists(session()));
}

TEST_F(RealClose, ModifiedSaveWritesTheFileThenQuits) {
  ImVec2 save = prompt_button(0);
  TarnProcess tarn(x.display(), home.path(), {file.string()});
  auto win = tarn.wait_for_window();
  ASSERT_TRUE(win) << tarn.stderr_text();
  wait_until_ready(tarn, *win);
  modify_through_palette(tarn, *win);
  close_and_expect_prompt(tarn, *win);
  ASSERT_TRUE(xdotool_click(x.display(), *win, static_cast<int>(save.x), static_cast<int>(save.y)));
  EXPECT_EQ(tarn.wait_exit(), std::optional<int>(0)) << tarn.stderr_text();
  EXPECT_EQ(read_file(file), "saved\nsaved\n");
  EXPECT_TRUE(fs::exists(session()));
}

}  // namespace
}  // namespace tarn::test
